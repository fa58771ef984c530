#pragma once

namespace tessel {

// Makes GTK, and with it the web view's prefers-color-scheme, follow the desktop's
// light/dark preference as the desktop settings portal reports it, now and on every change.
void follow_desktop_color_scheme();

}  // namespace tessel
