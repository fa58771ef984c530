// The face the interface's style sheet names first for all its text.
const interfaceFace = '1em "Inter Variable"';
// A face that cannot load in this time is not waited for: the text then shows in the fallback.
const longestWaitMs = 300;

// Settles once the interface's face is ready to draw with, or after the longest wait. Drawn
// before, every text would be laid out once in the fallback face and again when the face
// arrives, and the first draw of a new window is its dearest.
export function interfaceFontReady(): Promise<void> {
  const fonts = typeof document === "undefined" ? undefined : document.fonts;
  if (!fonts || typeof fonts.load !== "function") return Promise.resolve();
  return new Promise<void>((resolve) => {
    const timer = setTimeout(resolve, longestWaitMs);
    // Loaded or failed, the wait is over either way.
    const settle = () => {
      clearTimeout(timer);
      resolve();
    };
    fonts.load(interfaceFace).then(settle, settle);
  });
}
