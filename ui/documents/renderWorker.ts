/// <reference lib="webworker" />
// The render worker's first script. It only loads the worker's real module: the web view keeps
// a module worker's first script apart from the modules it imports, so a layout chunk importing
// from this file would get a second copy of everything in it (React with its hooks, the
// language setting) and fail with "useContext" on null. With nothing shared here, every chunk
// reaches one copy. The real module posts "ready" once it listens.
void import("./renderService");
