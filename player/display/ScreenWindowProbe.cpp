/*
 * Checks an X11 window id by asking the X server for the window's geometry through libxcb, which
 * is opened with dlopen on first use instead of being linked. XcbApi resolves five entry points
 * once and reports them usable only when every one resolved. QueryScreenWindow opens its own
 * connection to the default display, sends one get-geometry request and waits for its reply. On
 * every return path the connection is closed by a unique_ptr deleter, and TMallocPtr holds the
 * reply and the error.
 */
#include "player/display/ScreenWindowProbe.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <mutex>

#include <xcb/xcb.h>

#include "engine/common/MediaOwners.h"
#include "platform/Format.h"

namespace {

// The few xcb entry points the probe needs, bound once and kept.
struct TXcbApi {
    decltype(&::xcb_connect) connect = nullptr;
    decltype(&::xcb_connection_has_error) connection_has_error = nullptr;
    decltype(&::xcb_disconnect) disconnect = nullptr;
    decltype(&::xcb_get_geometry) get_geometry = nullptr;
    decltype(&::xcb_get_geometry_reply) get_geometry_reply = nullptr;
    bool bound = false;
};

const TXcbApi& XcbApi()
{
    static TXcbApi api;
    static std::once_flag once;
    // The library handle is never closed, so the bound pointers stay valid for the process's life.
    // A failed dlopen or dlsym leaves bound false, and every later call returns that same result
    // because call_once does not run the lambda again.
    std::call_once(once, [] {
        void* lib = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return;
        api.connect = reinterpret_cast<decltype(api.connect)>(dlsym(lib, "xcb_connect"));
        api.connection_has_error = reinterpret_cast<decltype(api.connection_has_error)>(
            dlsym(lib, "xcb_connection_has_error"));
        api.disconnect = reinterpret_cast<decltype(api.disconnect)>(dlsym(lib, "xcb_disconnect"));
        api.get_geometry =
            reinterpret_cast<decltype(api.get_geometry)>(dlsym(lib, "xcb_get_geometry"));
        api.get_geometry_reply = reinterpret_cast<decltype(api.get_geometry_reply)>(
            dlsym(lib, "xcb_get_geometry_reply"));
        api.bound = api.connect && api.connection_has_error && api.disconnect && api.get_geometry &&
                    api.get_geometry_reply;
    });
    return api;
}

}  // namespace

bool QueryScreenWindow(unsigned long AHandle, int& AWidth, int& AHeight, std::string& AError)
{
    const TXcbApi& xcb = XcbApi();
    if (!xcb.bound) {
        AError = "libxcb.so.1 could not be loaded";
        return false;
    }
    xcb_connection_t* raw = xcb.connect(nullptr, nullptr);
    auto disconnect = [&xcb](xcb_connection_t* AConnection) { xcb.disconnect(AConnection); };
    std::unique_ptr<xcb_connection_t, decltype(disconnect)> conn(raw, disconnect);
    // The connection is checked before the handle, so with no X server the caller gets the
    // connection error even for a bad id.
    if (!conn || xcb.connection_has_error(conn.get())) {
        AError = "cannot connect to the X server";
        return false;
    }
    // X ids are 32 bits; anything wider cannot name a window.
    if (AHandle == 0 || AHandle > 0xFFFFFFFFul) {
        AError = Format("X11 window 0x%lx does not exist", AHandle);
        return false;
    }
    xcb_generic_error_t* rawError = nullptr;
    // The range check above keeps the whole id through this cast.
    const xcb_get_geometry_cookie_t cookie =
        xcb.get_geometry(conn.get(), static_cast<xcb_drawable_t>(AHandle));
    TMallocPtr<xcb_get_geometry_reply_t> reply(
        xcb.get_geometry_reply(conn.get(), cookie, &rawError));
    // The error is taken only so that it is released. A missing window shows up as a null reply:
    // handle 0x1234 with no such window yields "X11 window 0x1234 does not exist".
    TMallocPtr<xcb_generic_error_t> error(rawError);
    if (!reply) {
        AError = Format("X11 window 0x%lx does not exist", AHandle);
        return false;
    }
    AWidth = reply->width;
    AHeight = reply->height;
    return true;
}
