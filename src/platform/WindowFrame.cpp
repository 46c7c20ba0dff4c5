// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "WindowFrame.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace quorvash::platform {

namespace {

struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const TReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Up to `count` 32-bit values of a property; empty when it is missing or of another type.
std::vector<std::uint32_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                    xcb_atom_t type, std::uint32_t count) {
    const TReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, count), nullptr));
    if (!reply || reply->type != type || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get()) / 4;
    return {values, values + length};
}

// Whether a window manager that follows the desktop conventions runs and answers frame
// extent requests: its check window names itself, and its list of supported hints holds the
// request. A manager that has gone leaves both properties on the root window behind.
bool ManagerAnswersRequests(xcb_connection_t* c, xcb_window_t root, xcb_atom_t request) {
    const xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
    const std::vector<std::uint32_t> manager = Property(c, root, check, XCB_ATOM_WINDOW, 1);
    if (manager.empty() || Property(c, manager[0], check, XCB_ATOM_WINDOW, 1) != manager) {
        return false;
    }
    const std::vector<std::uint32_t> supported =
        Property(c, root, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    return std::find(supported.begin(), supported.end(), request) != supported.end();
}

} // namespace

std::optional<QMargins> FrameExtentsBeforeMapping(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr || !window.isWindow()) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const TReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr));
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (!tree || request == XCB_ATOM_NONE || !ManagerAnswersRequests(c, tree->root, request)) {
        return std::nullopt;
    }

    // A window shown before still carries the extents the manager left when it let go of it
    // (zeros, with openbox): only an answer to this request counts.
    const xcb_atom_t extents = Atom(c, "_NET_FRAME_EXTENTS");
    xcb_delete_property(c, id, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    // The manager answers by setting the property on the window: left, right, top, bottom.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const std::vector<std::uint32_t> e = Property(c, id, extents, XCB_ATOM_CARDINAL, 4);
        if (e.size() == 4) {
            return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
        }
        if (waited.elapsed() >= 250) {
            return std::nullopt;
        }
        QThread::msleep(1);
    }
}

void PlaceByFrame(QWidget& window, const QMargins& frame, QPoint outerTopLeft) {
    // A client geometry, not move(): Qt asks the manager for static gravity, so the client
    // area stays where it is put and the frame is drawn round it.
    window.setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), window.size()));
}

QPoint CentredIn(const QRect& area, const QSize& outer) {
    return area.topLeft() +
           QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
}

} // namespace quorvash::platform
