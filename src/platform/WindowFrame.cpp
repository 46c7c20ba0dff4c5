// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#include "platform/WindowFrame.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace quorvash::platform {

namespace {

struct TFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using TReply = std::unique_ptr<T, TFree>;

// The atoms the exchange uses, interned once for the program's connection in one round trip.
struct TAtoms {
    xcb_atom_t request = XCB_ATOM_NONE;   // _NET_REQUEST_FRAME_EXTENTS
    xcb_atom_t extents = XCB_ATOM_NONE;   // _NET_FRAME_EXTENTS
    xcb_atom_t check = XCB_ATOM_NONE;     // _NET_SUPPORTING_WM_CHECK
    xcb_atom_t supported = XCB_ATOM_NONE; // _NET_SUPPORTED
};

const TAtoms& Atoms(xcb_connection_t* c) {
    static xcb_connection_t* interned = nullptr;
    static TAtoms atoms;
    if (interned != c) {
        const std::array<const char*, 4> names{"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS",
                                               "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"};
        std::array<xcb_intern_atom_cookie_t, 4> cookies{};
        for (std::size_t i = 0; i < names.size(); ++i) {
            cookies[i] =
                xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
        }
        std::array<xcb_atom_t, 4> found{};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const TReply<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(c, cookies[i], nullptr));
            found[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        atoms = {found[0], found[1], found[2], found[3]};
        interned = c;
    }
    return atoms;
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                      xcb_atom_t type, std::uint32_t count) {
    return xcb_get_property(c, 0, window, name, type, 0, count);
}

// Up to the asked number of 32-bit values of a property; empty when it is missing or of
// another type.
std::vector<std::uint32_t> Property(xcb_connection_t* c, xcb_get_property_cookie_t cookie,
                                    xcb_atom_t type) {
    const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr));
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
bool ManagerAnswersRequests(xcb_connection_t* c, xcb_window_t root, const TAtoms& atoms,
                            const std::vector<std::uint32_t>& manager) {
    if (manager.empty()) {
        return false;
    }
    const auto itself = AskProperty(c, manager[0], atoms.check, XCB_ATOM_WINDOW, 1);
    const auto supported = AskProperty(c, root, atoms.supported, XCB_ATOM_ATOM, 4096);
    const bool present = Property(c, itself, XCB_ATOM_WINDOW) == manager;
    const std::vector<std::uint32_t> hints = Property(c, supported, XCB_ATOM_ATOM);
    return present && std::find(hints.begin(), hints.end(), atoms.request) != hints.end();
}

} // namespace

std::optional<QMargins> FrameExtentsBeforeMapping(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr || !window.isWindow()) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    const TAtoms& atoms = Atoms(c);
    if (atoms.request == XCB_ATOM_NONE || atoms.extents == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const TReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr));
    if (!tree) {
        return std::nullopt;
    }
    const std::vector<std::uint32_t> manager =
        Property(c, AskProperty(c, tree->root, atoms.check, XCB_ATOM_WINDOW, 1), XCB_ATOM_WINDOW);
    if (!ManagerAnswersRequests(c, tree->root, atoms, manager)) {
        return std::nullopt;
    }

    // A window shown before still carries the extents the manager left when it let go of it
    // (zeros, with openbox): only an answer to this request counts.
    xcb_delete_property(c, id, atoms.extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atoms.request;
    xcb_send_event(c, 0, tree->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);

    // The manager answers by setting the property on the window: left, right, top, bottom.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const std::vector<std::uint32_t> e =
            Property(c, AskProperty(c, id, atoms.extents, XCB_ATOM_CARDINAL, 4), XCB_ATOM_CARDINAL);
        if (e.size() == 4) {
            return QMargins(int(e[0]), int(e[2]), int(e[1]), int(e[3]));
        }
        if (waited.elapsed() >= 250) {
            return std::nullopt;
        }
        QThread::usleep(200);
    }
}

void AskForCaptionWithoutButtons(QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr || !window.isWindow()) {
        return;
    }
    static constexpr std::string_view kName = "_MOTIF_WM_HINTS";
    const TReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(kName.size()), kName.data()), nullptr));
    if (!atom) {
        return;
    }
    // Flags, functions, decorations, input mode, status, as the Motif window manager defines them.
    enum : std::uint32_t {
        kFunctionsGiven = 1U << 0,
        kDecorationsGiven = 1U << 1,
        kFunctionMove = 1U << 2,
        kDecorationBorder = 1U << 1,
        kDecorationTitle = 1U << 3,
    };
    const std::array<std::uint32_t, 5> hints{kFunctionsGiven | kDecorationsGiven, kFunctionMove,
                                             kDecorationBorder | kDecorationTitle, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        atom->atom, atom->atom, 32, hints.size(), hints.data());
    xcb_flush(c);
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
