// The working windows: the full-size modal windows in which the installer works on line
// (configuration, diagnosis, live view, chart). Each polls the ECU by itself, or needs no ECU, and
// shows what memory holds after a connection, so an ECU found while one of them is the top modal
// window is connected under it. Any other modal window on top (a box, a file dialog, a dialog that
// holds values to write when it closes) holds the connection until it has closed.
#pragma once

class QWidget;

void MarkWorkingWindow(QWidget* window);
bool IsWorkingWindow(const QWidget* window);
