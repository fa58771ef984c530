import { Minus, Square, X } from "lucide-react";
import markDark from "../../icons/mark-dark.svg";
import markLight from "../../icons/mark-light.svg";
import { TitleBarButton } from "./TitleBarButton";
import { dragRegionAttribute } from "../../data/bridge/shell";
import { windowControls } from "./windowControls";

// The window has no system decorations; this bar stands in for them. Its labels are the same in
// both interface languages.
export function TitleBar() {
  return (
    <div
      data-testid="title-bar"
      className="print-hidden fixed inset-x-0 top-0 z-[9999] flex h-[38px] select-none items-center bg-background"
    >
      <div className="flex h-full w-14 shrink-0 items-center justify-center">
        <img src={markDark} alt="Tessel" draggable={false} className="h-5 w-5 dark:hidden" />
        <img src={markLight} alt="Tessel" draggable={false} className="hidden h-5 w-5 dark:block" />
      </div>
      {/* The shell moves the window on a press here and toggles maximise on a double press. */}
      <div data-testid="title-bar-drag" {...{ [dragRegionAttribute]: "" }} className="h-full flex-1" />
      <div className="flex h-full shrink-0">
        <TitleBarButton label="Minimizar" onClick={windowControls.minimize}>
          <Minus className="h-4 w-4" />
        </TitleBarButton>
        <TitleBarButton label="Maximizar" onClick={windowControls.toggleMaximize}>
          <Square className="h-3 w-3" />
        </TitleBarButton>
        <TitleBarButton
          label="Cerrar"
          onClick={windowControls.close}
          className="hover:bg-[rgb(239,68,68)] hover:text-white active:bg-[rgb(220,38,38)] active:text-white"
        >
          <X className="h-4 w-4" />
        </TitleBarButton>
      </div>
    </div>
  );
}
