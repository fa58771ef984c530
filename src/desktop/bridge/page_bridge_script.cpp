#include "desktop/bridge/page_bridge_script.hpp"

#include <string>

#include "desktop/page_channel/page_channel.hpp"
#include "desktop/window/page_scheme.hpp"

namespace tessel {

// Installed in the top frame of every page before the page's own scripts run.
//
// window.__TESSEL__ (frozen):
//   invoke(cmd, args?, argsText?) -> Promise: resolves with the command's JSON answer, rejects
//                         with its one error text (a string). argsText, where given, is the
//                         JSON text of args made by the caller, which goes in its place: a
//                         text, or the text in parts, texts and Uint8Arrays of UTF-8 bytes.
//   listen(event, handler) -> Promise<unlisten()>: handler({event, id, payload}) for every
//                         emission of `event` (by the shell or by emit).
//   emit(event, payload?) -> Promise: delivers `event` to this page's listeners.
//   onCloseRequested(handler) -> Promise<unlisten()>: handler({preventDefault()}) runs on every
//                         request to close the window; unless it calls preventDefault the
//                         window is then destroyed.
// Elements carrying the attribute data-tessel-drag-region move the window when pressed with
// the primary button and dragged, and toggle maximised on a double press.
const char* page_bridge_script() {
  static const std::string script = std::string(R"js((() => {
  const origin = ")js") + kPageOrigin +
                                    R"js(";
  const channelName = ")js" + page_channel::kPageFunction +
                                    R"js(";
  // The page channel's extension puts its function on our page's main frame only; it is taken
  // here, before any page script runs, and its name removed, so no script can put itself in
  // between or call it by name.
  const channel = Object.prototype.hasOwnProperty.call(window, channelName) ? window[channelName] : undefined;
  delete window[channelName];
  if (window.__TESSEL__ || window.top !== window || location.origin !== origin) return;
  const listeners = new Map();
  const dropped = typeof channel === "function" && typeof channel.dropped === "function" ? channel.dropped : undefined;
  // From this length on, an answer's bytes and text are worth collecting as soon as it is parsed.
  const largeAnswer = 1 << 20;

  // Each call is the JSON text of the request, its answer the JSON text of the reply: one
  // message each way, parsed once on each side.
  function carry(text) {
    return new Promise((resolve, reject) => {
      channel(text, (ok, answer) => (ok ? resolve(answer) : reject(answer)));
    });
  }

  async function invoke(cmd, args, argsText) {
    if (typeof cmd !== "string") throw "invoke: the command name must be a string";
    if (typeof channel !== "function")
      throw "the window cannot reach the application: its page channel extension was not loaded";
    let body;
    if (argsText === undefined) {
      body = JSON.stringify({ cmd, args: args === undefined ? {} : args });
    } else {
      const parts = typeof argsText === "string" ? [argsText] : Array.isArray(argsText) ? argsText : null;
      if (!parts || !parts.every((p) => typeof p === "string" || p instanceof Uint8Array))
        throw "invoke: the arguments' text must be a text or a list of texts and byte arrays";
      body = ['{"cmd":' + JSON.stringify(cmd) + ',"args":', ...parts, "}"];
    }
    let answer;
    try {
      const text = await carry(body);
      answer = JSON.parse(text);
      if (dropped && text.length >= largeAnswer) setTimeout(dropped, 0);
    } catch (e) {
      throw String(e && e.message ? e.message : e);
    }
    if (answer.ok) {
      // A save whose file holds exactly the document sent is answered without it: the
      // document is the one this call sent.
      if (answer.schemaAsSent === true && cmd === "workspace_save_schema") answer.value.schema = args.schema;
      return answer.value;
    }
    throw answer.error;
  }

  async function listen(event, fn) {
    const id = await invoke("plugin:event|listen", { event });
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, fn);
    return async () => {
      const forEvent = listeners.get(event);
      if (!forEvent || !forEvent.delete(id)) return;
      await invoke("plugin:event|unlisten", { event, eventId: id });
    };
  }

  function dispatch(event, payload) {
    const forEvent = listeners.get(event);
    if (!forEvent) return;
    for (const [id, fn] of [...forEvent]) {
      try {
        Promise.resolve(fn({ event, id, payload })).catch((e) => console.error(e));
      } catch (e) {
        console.error(e);
      }
    }
  }

  function onCloseRequested(fn) {
    return listen("close-requested", async () => {
      let held = false;
      await fn({ preventDefault() { held = true; } });
      if (!held) await invoke("plugin:window|destroy");
    });
  }

  function emit(event, payload) {
    return invoke("plugin:event|emit", { event, payload: payload === undefined ? null : payload });
  }

  // The move starts with the first motion of a held press, so a double press stays a double
  // press for the page instead of going to the window manager's move.
  let dragPending = false;
  window.addEventListener("mousedown", (e) => {
    if (e.button !== 0 || !(e.target instanceof Element) || !e.target.hasAttribute("data-tessel-drag-region")) return;
    e.preventDefault();
    dragPending = e.detail === 1;
    if (e.detail === 2) invoke("plugin:window|internal_toggle_maximize").catch(() => {});
  });
  window.addEventListener("mousemove", (e) => {
    if (!dragPending) return;
    dragPending = false;
    if (e.buttons & 1) invoke("plugin:window|start_dragging").catch(() => {});
  });
  window.addEventListener("mouseup", () => {
    dragPending = false;
  });

  Object.defineProperty(window, "__TESSEL__", {
    value: Object.freeze({ invoke, listen, emit, onCloseRequested, __dispatch: dispatch }),
    writable: false,
    configurable: false,
  });
})();)js";
  return script.c_str();
}

}  // namespace tessel
