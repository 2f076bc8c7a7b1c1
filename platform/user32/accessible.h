// What the UI thread's dialogs show, for assistive technology: each shown
// dialog's caption and standard controls, read from the window table as the
// platform's accessibility proxies of the standard controls read them, told
// to the backend (Describe) whenever it changed.
#pragma once

namespace standin::user32 {

// UI thread, when idle: describes what changed since the last call.
void DescribeDialogs();

}  // namespace standin::user32
