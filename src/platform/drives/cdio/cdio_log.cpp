/*
 * Turns each libcdio message into a single line and files it in two bounded queues under one
 * mutex. Errors and assertions go into both, so one that take() has already removed can still be
 * had from errors(). Nothing is collected until install() has run.
 */
#include "platform/drives/cdio/cdio_log.h"

#include <cdio/logging.h>

#include <deque>
#include <mutex>

namespace talv::cdio_log {

namespace {

constexpr size_t KEPT_MESSAGES = 200;
constexpr size_t KEPT_ERRORS = 5;

// The handler is a plain function, called from whichever thread made the
// libcdio call: what it fills is shared and locked.
struct Log {
    std::mutex mutex;
    std::deque<std::string> pending;
    std::deque<std::string> errors;
};

Log& log()
{
    static Log instance;
    return instance;
}

const char* levelName(cdio_log_level_t level)
{
    switch (level) {
    case CDIO_LOG_DEBUG: return "debug";
    case CDIO_LOG_INFO: return "info";
    case CDIO_LOG_WARN: return "warning";
    case CDIO_LOG_ERROR: return "error";
    case CDIO_LOG_ASSERT: return "assertion";
    }
    return "message";
}

void handler(cdio_log_level_t level, const char* message)
{
    std::string line = std::string("cdio ") + levelName(level) + ": " + (message ? message : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Breaks inside the text become spaces, the trailing ones being gone already: "a\nb\n" ends as
    // "a b".
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    Log& l = log();
    std::lock_guard lock(l.mutex);
    l.pending.push_back(line);
    // The 201st untaken message pushes out the oldest.
    if (l.pending.size() > KEPT_MESSAGES) l.pending.pop_front();
    if (level >= CDIO_LOG_ERROR) {
        l.errors.push_back(line);
        if (l.errors.size() > KEPT_ERRORS) l.errors.pop_front();
    }
}

}  // namespace

void install()
{
    // Builds the shared log before libcdio can call the handler.
    log();
    cdio_log_set_handler(handler);
}

std::vector<std::string> take()
{
    Log& l = log();
    std::lock_guard lock(l.mutex);
    std::vector<std::string> out(l.pending.begin(), l.pending.end());
    l.pending.clear();
    return out;
}

std::vector<std::string> errors()
{
    Log& l = log();
    std::lock_guard lock(l.mutex);
    // Copied under the lock and left in place, so asking again loses nothing.
    return {l.errors.begin(), l.errors.end()};
}

}  // namespace talv::cdio_log
