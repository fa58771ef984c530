// File dialogs in the window started for automation answer from TESSEL_DIALOG_ANSWERS, both
// the page's own open dialog and the core's dialog commands.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";

import { startDesktop, withApp } from "./harness.mjs";

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
});

test("dialogs take their answers from the answer file; an empty answer is a cancel", async (t) => {
  const answers = ["/srv/pictures/logo.png", "", "/srv/backups"];
  await withApp(t, desktop, async (app) => {
    const filters = [{ name: "Imagen", extensions: ["png", "jpg"] }];
    assert.equal(await app.invoke("plugin:dialog|open", { options: { filters } }), "/srv/pictures/logo.png");
    assert.equal(await app.invoke("plugin:dialog|open", { options: { filters } }), null);
    assert.equal(await app.invoke("backup_pick_folder"), "/srv/backups");
    // No answer left: a cancel.
    assert.equal(await app.invoke("backup_pick_folder"), null);
  }, { dialogAnswers: answers });
});
