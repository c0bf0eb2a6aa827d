/*
 * Routes messages for the user and the current time through replaceable hooks, falling back to
 * standard error and the system clock. The shared message and clock hooks live in function-local
 * statics guarded by one mutex. Each reader copies the hook under the lock and calls the copy
 * after releasing it, so a hook may itself install another hook without deadlocking. A
 * thread-local chain of ThreadMessageRedirect objects takes precedence over the shared message
 * hook, for its own thread only.
 */
#include "platform/Hooks.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <utility>

namespace zem {
namespace {

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

MessageHook& MessageHookSlot()
{
    static MessageHook hook;
    return hook;
}

ClockHook& ClockHookSlot()
{
    static ClockHook hook;
    return hook;
}

// The innermost redirect of the calling thread, if any.
thread_local ThreadMessageRedirect* t_redirect = nullptr;
// Points into the innermost redirect's m_hook, so ShowMessage reads it without taking the lock. A
// redirect holding an empty function falls through to the shared hook.
thread_local const MessageHook* t_redirectHook = nullptr;

// YesNo and YesNoCancel answer IDYES, while Ok and OkCancel answer IDOK, matching the first button
// of each.
int DefaultAnswer(MessageButtons buttons)
{
    return (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) ? IDYES : IDOK;
}

}  // namespace

int ShowMessage(const MessageRequest& request)
{
    if (t_redirectHook && *t_redirectHook)
        return (*t_redirectHook)(request);
    MessageHook hook;
    {
        std::lock_guard lock(HookMutex());
        hook = MessageHookSlot();
    }
    if (hook)
        return hook(request);
    std::fprintf(stderr, "[%s] %s\n", request.caption.c_str(), request.text.c_str());
    return DefaultAnswer(request.buttons);
}

int ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon)
{
    MessageRequest request;
    request.text = text;
    request.caption = caption;
    request.icon = icon;
    return ShowMessage(request);
}

MessageHook SetMessageHook(MessageHook hook)
{
    std::lock_guard lock(HookMutex());
    MessageHook previous = std::move(MessageHookSlot());
    MessageHookSlot() = std::move(hook);
    return previous;
}

ThreadMessageRedirect::ThreadMessageRedirect(MessageHook hook) : m_hook(std::move(hook)), m_outer(t_redirect)
{
    t_redirect = this;
    t_redirectHook = &m_hook;
}

ThreadMessageRedirect::~ThreadMessageRedirect()
{
    // Restores the enclosing redirect. Redirects on one thread must end in reverse order of
    // construction, or the thread-locals keep pointing at a destroyed object.
    t_redirect = m_outer;
    t_redirectHook = m_outer ? &m_outer->m_hook : nullptr;
}

LocalTime FromEpochSeconds(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime time;
    time.year = tm.tm_year + 1900;
    time.month = tm.tm_mon + 1;
    time.day = tm.tm_mday;
    time.hour = tm.tm_hour;
    time.minute = tm.tm_min;
    time.second = tm.tm_sec;
    time.dayOfWeek = tm.tm_wday;
    return time;
}

std::int64_t ToEpochSeconds(const LocalTime& time)
{
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    // Letting mktime decide on daylight saving keeps the round trip with FromEpochSeconds. The
    // millisecond and dayOfWeek fields are ignored here.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

LocalTime Now()
{
    ClockHook hook;
    {
        std::lock_guard lock(HookMutex());
        hook = ClockHookSlot();
    }
    if (hook)
        return hook();
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // For example, ms = 5123 gives FromEpochSeconds(5) and millisecond 123.
    LocalTime time = FromEpochSeconds(ms / 1000);
    time.millisecond = static_cast<int>(ms % 1000);
    return time;
}

ClockHook SetClockHook(ClockHook hook)
{
    std::lock_guard lock(HookMutex());
    ClockHook previous = std::move(ClockHookSlot());
    ClockHookSlot() = std::move(hook);
    return previous;
}

std::uint64_t TickCount()
{
    timespec ts{};
    // CLOCK_BOOTTIME keeps counting while the machine is suspended.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000 + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000;
}

}  // namespace zem
