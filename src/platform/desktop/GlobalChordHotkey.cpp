// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop/GlobalChordHotkey.h"

#include "base/MainThread.h"
#include "platform/desktop/PortalShortcutSession.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace qm {

namespace {

// The chord key choices by virtual key code, as this desktop names the keys.
constexpr std::array<std::pair<std::uint32_t, unsigned long>, 24> keys{{
    {49, XK_space}, {36, XK_Return}, {48, XK_Tab}, {53, XK_Escape}, {37, XK_l},  {46, XK_m},
    {45, XK_n},     {35, XK_p},      {32, XK_u},   {8, XK_c},       {15, XK_r},  {4, XK_h},
    {38, XK_j},     {40, XK_k},      {14, XK_e},   {17, XK_t},      {122, XK_F1}, {120, XK_F2},
    {99, XK_F3},    {118, XK_F4},    {96, XK_F5},  {97, XK_F6},     {98, XK_F7}, {100, XK_F8},
}};

// The lock keys that must not change whether a chord is seen.
constexpr std::array<unsigned int, 4> lockVariants{0, LockMask, Mod2Mask, LockMask | Mod2Mask};
constexpr unsigned int chordModifiers = ControlMask | ShiftMask | Mod1Mask | Mod4Mask;

unsigned int x11Modifiers(std::uint32_t flags)
{
    unsigned int mask = 0;
    if (flags & GlobalChordHotkey::control)
        mask |= ControlMask;
    if (flags & GlobalChordHotkey::option)
        mask |= Mod1Mask;
    if (flags & GlobalChordHotkey::shift)
        mask |= ShiftMask;
    if (flags & GlobalChordHotkey::command)
        mask |= Mod4Mask;
    return mask;
}

std::atomic<int> lastXError{0};

int recordError(Display*, XErrorEvent* event)
{
    lastXError = event->error_code;
    return 0;
}

// The one connection every chord of the process is grabbed on, with its
// table of grabs; created on first use on the main thread, kept for the
// process's life.
class ChordConnection {
public:
    static ChordConnection& shared()
    {
        static ChordConnection* connection = new ChordConnection;
        return *connection;
    }

    Display* display() const { return m_display; }

    // Grabs the chord for `id`; false when the server refuses it.
    bool grab(std::uint32_t id, int keycode, unsigned int modifiers)
    {
        const Window root = DefaultRootWindow(m_display);
        XSync(m_display, False);
        lastXError = 0;
        XErrorHandler previous = XSetErrorHandler(recordError);
        for (unsigned int lock : lockVariants)
            XGrabKey(m_display, keycode, modifiers | lock, root, False, GrabModeAsync, GrabModeAsync);
        XSync(m_display, False); // every refusal has arrived by now
        XSetErrorHandler(previous);
        if (lastXError != 0) {
            ungrab(keycode, modifiers);
            return false;
        }
        m_grabs[{keycode, modifiers}] = id;
        return true;
    }

    void release(std::uint32_t id)
    {
        for (auto it = m_grabs.begin(); it != m_grabs.end();) {
            if (it->second == id) {
                ungrab(it->first.first, it->first.second);
                it = m_grabs.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::function<void(std::uint32_t id)> pressed;

private:
    ChordConnection() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    }

    void ungrab(int keycode, unsigned int modifiers)
    {
        const Window root = DefaultRootWindow(m_display);
        XSync(m_display, False);
        XErrorHandler previous = XSetErrorHandler(recordError);
        for (unsigned int lock : lockVariants)
            XUngrabKey(m_display, keycode, modifiers | lock, root);
        XSync(m_display, False);
        XSetErrorHandler(previous);
    }

    void readEvents()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != KeyPress)
                continue;
            const auto found = m_grabs.find({static_cast<int>(event.xkey.keycode), event.xkey.state & chordModifiers});
            if (found != m_grabs.end() && pressed)
                pressed(found->second);
        }
    }

    Display* m_display = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<std::pair<int, unsigned int>, std::uint32_t> m_grabs;
};

std::mutex tableLock;
std::uint32_t nextId = 1;
std::map<std::uint32_t, GlobalChordHotkey*>& table()
{
    static std::map<std::uint32_t, GlobalChordHotkey*> instances;
    return instances;
}

void deliverPress(std::uint32_t id)
{
    // Later, on the main thread: an instance unregistered meanwhile is not called.
    postToMainThread([id] {
        GlobalChordHotkey* instance = nullptr;
        {
            std::lock_guard guard(tableLock);
            const auto found = table().find(id);
            if (found != table().end())
                instance = found->second;
        }
        if (instance && instance->onTrigger)
            instance->onTrigger();
    });
}

} // namespace

GlobalChordHotkey::GlobalChordHotkey()
{
    std::lock_guard guard(tableLock);
    m_id = nextId++;
}

GlobalChordHotkey::~GlobalChordHotkey()
{
    unregister();
}

unsigned long GlobalChordHotkey::keysymOf(std::uint32_t keyCode)
{
    for (const auto& [code, symbol] : keys)
        if (code == keyCode)
            return symbol;
    return 0;
}

bool GlobalChordHotkey::registerChord(std::uint32_t keyCode, std::uint32_t modifiers)
{
    unregister();
    // Shift alone would take a letter from every application's typing.
    if ((modifiers & (control | option | command)) == 0)
        return false;
    ChordConnection& connection = ChordConnection::shared();
    const unsigned long symbol = keysymOf(keyCode);
    if (symbol == 0)
        return false;
    if (!connection.display())
        return registerWithPortal(keyCode, modifiers);
    const int keycode = XKeysymToKeycode(connection.display(), symbol);
    if (keycode == 0)
        return false;
    connection.pressed = deliverPress;
    {
        std::lock_guard guard(tableLock);
        table()[m_id] = this;
    }
    if (!connection.grab(m_id, keycode, x11Modifiers(modifiers))) {
        std::lock_guard guard(tableLock);
        table().erase(m_id);
        return false;
    }
    m_registered = true;
    return true;
}

bool GlobalChordHotkey::registerWithPortal(std::uint32_t keyCode, std::uint32_t modifiers)
{
    m_portal = std::make_unique<PortalShortcutSession>();
    m_portal->onActivated = [id = m_id] { deliverPress(id); };
    {
        std::lock_guard guard(tableLock);
        table()[m_id] = this;
    }
    const QString name = QStringLiteral("chord-%1").arg(m_id);
    if (!m_portal->open(name, description.isEmpty() ? name : description, triggerName(keyCode, modifiers))) {
        m_portal.reset();
        std::lock_guard guard(tableLock);
        table().erase(m_id);
        return false;
    }
    m_registered = true;
    return true;
}

QString GlobalChordHotkey::triggerName(std::uint32_t keyCode, std::uint32_t modifiers)
{
    const unsigned long symbol = keysymOf(keyCode);
    const char* key = symbol ? XKeysymToString(symbol) : nullptr;
    if (!key)
        return {};
    QString name;
    if (modifiers & control)
        name += QStringLiteral("CTRL+");
    if (modifiers & option)
        name += QStringLiteral("ALT+");
    if (modifiers & shift)
        name += QStringLiteral("SHIFT+");
    if (modifiers & command)
        name += QStringLiteral("LOGO+");
    return name + QString::fromLatin1(key);
}

void GlobalChordHotkey::unregister()
{
    m_portal.reset();
    if (m_registered && ChordConnection::shared().display())
        ChordConnection::shared().release(m_id);
    m_registered = false;
    std::lock_guard guard(tableLock);
    table().erase(m_id);
}

} // namespace qm
