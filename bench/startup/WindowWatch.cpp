/*
 * Reports when a given process maps a top-level window on the X server named by $DISPLAY.
 * Construction connects, asks for substructure notification on the chosen screen's root and
 * interns _NET_WM_PID. From then on the server queues a MapNotify for each top-level window
 * mapped, so a watch must exist before the process shows its window. WaitForWindow drains that
 * queue, asks the server for each mapped window's _NET_WM_PID and width, and sleeps in poll() on
 * the connection in between. A null Connection in TState makes every call report false.
 */
#include "bench/startup/WindowWatch.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Connection is null when no server could be reached; PidAtom stays XCB_ATOM_NONE if interning
// fails.
struct TWindowWatch::TState {
    xcb_connection_t* Connection = nullptr;
    xcb_atom_t PidAtom = XCB_ATOM_NONE;
};

namespace {

xcb_atom_t InternAtom(xcb_connection_t* AConnection, const char* AName)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(AConnection, 0, static_cast<uint16_t>(std::strlen(AName)), AName);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(AConnection, cookie, nullptr);
    // A failed request gives a null reply and so XCB_ATOM_NONE; free() of null does nothing.
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The process a window says it belongs to (_NET_WM_PID), 0 when it says none.
pid_t WindowPid(xcb_connection_t* AConnection, xcb_atom_t APidAtom, xcb_window_t AWindow)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(AConnection, 0, AWindow, APidAtom, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(AConnection, cookie, nullptr);
    pid_t pid = 0;
    // The length is in bytes, and one 32-bit CARDINAL needs 4 of them; a missing property, or one
    // of another type, gives 0.
    if (reply && xcb_get_property_value_length(reply) >= 4)
        pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return pid;
}

int WindowWidth(xcb_connection_t* AConnection, xcb_window_t AWindow)
{
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(AConnection, xcb_get_geometry(AConnection, AWindow), nullptr);
    const int width = reply ? reply->width : 0;
    std::free(reply);
    return width;
}

}  // namespace

TWindowWatch::TWindowWatch() : FState(std::make_unique<TState>())
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even when it fails, and that object must still be
    // disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    FState->Connection = connection;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen that DISPLAY names, e.g. screen 1 for ":0.1".
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    // Top-level windows are the root's children: their mapping is reported.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    FState->PidAtom = InternAtom(connection, "_NET_WM_PID");
    xcb_flush(connection);
}

TWindowWatch::~TWindowWatch()
{
    if (FState->Connection)
        xcb_disconnect(FState->Connection);
}

bool TWindowWatch::Connected() const
{
    return FState->Connection != nullptr;
}

bool TWindowWatch::WaitForWindow(pid_t APid, int AMinWidth, std::chrono::milliseconds ATimeout)
{
    using Clock = std::chrono::steady_clock;
    xcb_connection_t* connection = FState->Connection;
    if (!connection)
        return false;
    const auto deadline = Clock::now() + ATimeout;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            bool shown = false;
            // The top bit marks events sent by another client, so masking it counts synthetic
            // MapNotify events too.
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const xcb_window_t window =
                    reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
                // The width is only asked for when the PID matches; each check is a round trip to
                // the server.
                shown = WindowPid(connection, FState->PidAtom, window) == APid &&
                        WindowWidth(connection, window) >= AMinWidth;
            }
            std::free(event);
            if (shown)
                return true;
        }
        if (xcb_connection_has_error(connection))
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The time left is rounded down to whole milliseconds, so less than 1 ms left counts as
        // timed out.
        if (left.count() <= 0)
            return false;
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        // Wakes when the connection has data or the time left passes; the loop then drains events
        // and checks again.
        poll(&descriptor, 1, static_cast<int>(left.count()));
    }
}
