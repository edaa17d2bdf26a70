#pragma once

#include <QString>

#include <exception>

class QWidget;

// What the application's error handler does with an error nobody else handles: the error's own
// text in an error box with the application's title.
void ShowApplicationError(const std::exception &error, QWidget *parent = nullptr);

// Whether the error is the one the last box shown told, as ShowApplicationError told it: the same
// end of the connection to the server, or the same words. Work that fails again as that box closes
// (its window is activated again) need not say it a second time; after any other box it does.
bool WasJustTold(const std::exception &error);

// The error's reason for a box that says what failed first: a connection's reason alone, else the
// error's text.
QString ErrorReason(const std::exception &error);

// From now on, a connection to the database server that had ended and was opened anew on its own
// is told in an information box, once the work under way is done: before the next box, never beside
// one, and not at all when an error box says the connection ended.
void ShowConnectionNotices();
