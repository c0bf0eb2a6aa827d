#pragma once
// Work that holds the whole task for long (a backup, a whole-school check, a save) run on a worker
// while the window's thread keeps painting and serving: the window shows it is busy and takes no
// input meanwhile, and what the work asks or tells the user is shown by the window's thread, as
// if the work ran there. The caller's window must not read or change the task until it returns.
#include <functional>

class QWidget;

// Returns when the work has. `window`: the window whose input waits (its child windows too).
void RunOffWindowThread(QWidget* window, const std::function<void()>& work);
