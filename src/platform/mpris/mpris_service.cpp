/*
 * Puts the player on the session bus through sd-bus: two tables map each MPRIS method and property
 * to a static handler, which finds the service through its user data pointer. Calls from the bus
 * are dispatched inside process(), on the thread that calls it, and end in MediaControls or in a
 * read of the stored state. The other way, the setters store a new value first and signal it
 * after, because sd-bus builds the signal by calling the same getters. start() registers the
 * tables and then asks for the name, whose answer reaches named() in a later process(). After
 * disconnect() bus_ is null, and the setters merely keep their values.
 */
#include "platform/mpris/mpris_service.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>

namespace talv::mpris {

namespace {

constexpr const char* OBJECT_PATH = "/org/mpris/MediaPlayer2";
constexpr const char* ROOT_INTERFACE = "org.mpris.MediaPlayer2";
constexpr const char* PLAYER_INTERFACE = "org.mpris.MediaPlayer2.Player";
constexpr const char* NO_TRACK = "/org/mpris/MediaPlayer2/TrackList/NoTrack";
constexpr const char* TRACK_PATH = "/org/mpris/MediaPlayer2/talv/track/";
constexpr const char* IDENTITY = "talv";

// A value outside the enumeration also comes out as "Stopped", so the bus is never handed a null
// string.
const char* statusName(PlaybackStatus s)
{
    switch (s) {
    case PlaybackStatus::Playing: return "Playing";
    case PlaybackStatus::Paused: return "Paused";
    case PlaybackStatus::Stopped: break;
    }
    return "Stopped";
}

// Must read CLOCK_MONOTONIC, since sd-bus states its deadlines on that clock and
// timeoutMilliseconds() subtracts one from the other. 2 s and 500000 ns give 2000500.
uint64_t monotonicMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000u + uint64_t(t.tv_nsec) / 1000u;
}

}  // namespace

// The bus's calls into the service, as sd-bus wants them: plain functions
// with the service as their user data.
struct MprisService::Handlers {
    static MprisService& of(void* userdata) { return *static_cast<MprisService*>(userdata); }

    // The action is a template argument, so each method of the table gets a plain function of its
    // own with the signature sd-bus wants. The action runs to its end before the empty reply is
    // queued, so a status it sets is signalled ahead of that reply.
    template <void (MediaControls::*action)()> static int act(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        (of(userdata).controls_.*action)();
        return sd_bus_reply_method_return(m, "");
    }
    // Answers with success without reading the arguments, so a caller is not left waiting for its
    // timeout.
    static int nothing(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, ""); }
    // The error keeps a pointer to the text instead of a copy, so the text must be a literal. The
    // call returns a negative number, from which sd-bus sends the error reply.
    static int notSupported(sd_bus_message*, void*, sd_bus_error* error)
    {
        return sd_bus_error_set_const(error, SD_BUS_ERROR_NOT_SUPPORTED, "talv plays discs, not addresses");
    }

    static int no(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return sd_bus_message_append(reply, "b", 0);
    }
    static int yes(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return sd_bus_message_append(reply, "b", 1);
    }
    static int one(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        // The variable arguments are not converted to fit the format: "d" needs a double, and a
        // plain 1 would be read wrongly.
        return sd_bus_message_append(reply, "d", 1.0);
    }
    static int identity(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return sd_bus_message_append(reply, "s", IDENTITY);
    }
    static int noStrings(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*)
    {
        return sd_bus_message_append(reply, "as", 0);
    }
    static int status(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                      sd_bus_error*)
    {
        return sd_bus_message_append(reply, "s", statusName(of(userdata).status_));
    }
    static int position(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                        sd_bus_error*)
    {
        MprisService& s = of(userdata);
        // The source is asked afresh for each request. A negative answer, like a missing source,
        // is told as 0.
        int64_t at = s.position_ ? s.position_() : 0;
        return sd_bus_message_append(reply, "x", at < 0 ? int64_t(0) : at);
    }
    static int volume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                      sd_bus_error*)
    {
        return sd_bus_message_append(reply, "d", of(userdata).volume_);
    }
    // Only passes the wish on, held to 0 to 1 (1.7 becomes 1, -0.2 becomes 0). volume_ stays as it
    // was until the player calls MprisService::setVolume, which also sends the signal.
    static int setVolume(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata,
                         sd_bus_error*)
    {
        double wanted = 0;
        int r = sd_bus_message_read(value, "d", &wanted);
        if (r < 0) return r;
        MprisService& s = of(userdata);
        if (s.volumeControl_) s.volumeControl_(wanted < 0 ? 0 : wanted > 1 ? 1 : wanted);
        return 0;
    }
    // Fills an array of key and value pairs, each step taken only if the one before succeeded. The
    // first negative result goes back to sd-bus, which then fails the request.
    static int metadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                        sd_bus_error*)
    {
        const TrackMetadata& m = of(userdata).metadata_;
        int r = sd_bus_message_open_container(reply, 'a', "{sv}");
        if (r < 0) return r;
        // The id has to be an object path, even without a track: track 3 gives TRACK_PATH with "3"
        // at its end, track 0 gives NO_TRACK and no further keys.
        std::string trackId = m.track > 0 ? TRACK_PATH + std::to_string(m.track) : NO_TRACK;
        r = sd_bus_message_append(reply, "{sv}", "mpris:trackid", "o", trackId.c_str());
        if (r >= 0 && m.track > 0) {
            // The casts fix the argument widths that "x" (64 bits) and "i" (32 bits) read.
            r = sd_bus_message_append(reply, "{sv}", "mpris:length", "x", int64_t(m.lengthMicroseconds));
            if (r >= 0) r = sd_bus_message_append(reply, "{sv}", "xesam:trackNumber", "i", int32_t(m.track));
            if (r >= 0 && !m.title.empty())
                r = sd_bus_message_append(reply, "{sv}", "xesam:title", "s", m.title.c_str());
            // The artist is a list in MPRIS, hence "as" with a count of 1. An empty artist or
            // title is left out altogether.
            if (r >= 0 && !m.artist.empty())
                r = sd_bus_message_append(reply, "{sv}", "xesam:artist", "as", 1, m.artist.c_str());
        }
        if (r < 0) return r;
        return sd_bus_message_close_container(reply);
    }

    // The answer to asking for a name: held, or held by another player,
    // when this instance takes a name of its own beside it.
    static int named(sd_bus_message* m, void* userdata, sd_bus_error*)
    {
        MprisService& s = of(userdata);
        // Released before anything else, because requestName() below stores the slot of a second
        // request in the same field.
        s.nameSlot_ = sd_bus_slot_unref(s.nameSlot_);
        uint32_t answer = 0;
        // An error or an unreadable answer leaves the service connected without a name, and no
        // other name is tried.
        if (sd_bus_message_is_method_error(m, nullptr) || sd_bus_message_read(m, "u", &answer) < 0) return 0;
        constexpr uint32_t PRIMARY_OWNER = 1, ALREADY_OWNER = 4;
        if (answer == PRIMARY_OWNER || answer == ALREADY_OWNER) {
            s.ownsName_ = true;
            return 0;
        }
        // name_ equals wantedName_ only for the first request, so a second refusal ends the
        // attempts instead of looping. Process 4242 asks for the wanted name followed by
        // ".instance4242".
        if (s.name_ == s.wantedName_) s.requestName(s.wantedName_ + ".instance" + std::to_string(getpid()));
        return 0;
    }
};

namespace {

using H = MprisService::Handlers;

// Unless an entry carries this flag, sd-bus checks the caller's privileges before a method call or
// a property write.
constexpr uint64_t UNPRIVILEGED = SD_BUS_VTABLE_UNPRIVILEGED;

// sd-bus keeps a pointer to the table and does not copy it, so it has to outlive the slots. The
// CONST properties may be cached by clients, so their getters must not start to return varying
// values.
const sd_bus_vtable ROOT_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Raise", "", "", H::nothing, UNPRIVILEGED),
    SD_BUS_METHOD("Quit", "", "", H::nothing, UNPRIVILEGED),
    SD_BUS_PROPERTY("CanQuit", "b", H::no, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanRaise", "b", H::no, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("HasTrackList", "b", H::no, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Identity", "s", H::identity, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("SupportedUriSchemes", "as", H::noStrings, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("SupportedMimeTypes", "as", H::noStrings, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END,
};

// A property named in a call to changed() needs EMITS_CHANGE here, or sd-bus refuses to send its
// signal. The signature strings must agree with what the handlers append and read.
const sd_bus_vtable PLAYER_VTABLE[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Next", "", "", H::act<&MediaControls::next>, UNPRIVILEGED),
    SD_BUS_METHOD("Previous", "", "", H::act<&MediaControls::previous>, UNPRIVILEGED),
    SD_BUS_METHOD("Pause", "", "", H::act<&MediaControls::pause>, UNPRIVILEGED),
    SD_BUS_METHOD("PlayPause", "", "", H::act<&MediaControls::playPause>, UNPRIVILEGED),
    SD_BUS_METHOD("Stop", "", "", H::act<&MediaControls::stop>, UNPRIVILEGED),
    SD_BUS_METHOD("Play", "", "", H::act<&MediaControls::play>, UNPRIVILEGED),
    // Seeking is not for the bus (CanSeek is false): the calls do nothing, as MPRIS asks.
    SD_BUS_METHOD("Seek", "x", "", H::nothing, UNPRIVILEGED),
    SD_BUS_METHOD("SetPosition", "ox", "", H::nothing, UNPRIVILEGED),
    SD_BUS_METHOD("OpenUri", "s", "", H::notSupported, UNPRIVILEGED),
    SD_BUS_SIGNAL("Seeked", "x", 0),
    SD_BUS_PROPERTY("PlaybackStatus", "s", H::status, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_PROPERTY("Rate", "d", H::one, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("MinimumRate", "d", H::one, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("MaximumRate", "d", H::one, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Metadata", "a{sv}", H::metadata, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
    SD_BUS_WRITABLE_PROPERTY("Volume", "d", H::volume, H::setVolume, 0,
                             SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE | UNPRIVILEGED),
    // Asked when wanted, never signalled: a listener counts on from it.
    SD_BUS_PROPERTY("Position", "x", H::position, 0, 0),
    SD_BUS_PROPERTY("CanGoNext", "b", H::yes, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanGoPrevious", "b", H::yes, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanPlay", "b", H::yes, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanPause", "b", H::yes, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanSeek", "b", H::no, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("CanControl", "b", H::yes, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_VTABLE_END,
};

}  // namespace

std::unique_ptr<MprisService> MprisService::connect(MediaControls& controls, const std::string& name)
{
    sd_bus* bus = nullptr;
    // The session bus the environment names, or the user's own; the
    // connection is made without waiting for the bus to answer.
    if (sd_bus_open_user(&bus) < 0) return nullptr;
    // From here the service owns the connection: when start() fails, dropping the pointer closes
    // it.
    std::unique_ptr<MprisService> service(new MprisService(bus, controls));
    if (!service->start(name)) return nullptr;
    return service;
}

MprisService::MprisService(sd_bus* bus, MediaControls& controls) : bus_(bus), controls_(controls) {}

MprisService::~MprisService() { disconnect(); }

// The objects are registered before the name is asked for, so a client that sees the name appear
// finds them answering. The tables hold this as user data, so the service must stay at its
// address.
bool MprisService::start(const std::string& name)
{
    wantedName_ = name;
    if (sd_bus_add_object_vtable(bus_, &rootSlot_, OBJECT_PATH, ROOT_INTERFACE, ROOT_VTABLE, this) < 0 ||
        sd_bus_add_object_vtable(bus_, &playerSlot_, OBJECT_PATH, PLAYER_INTERFACE, PLAYER_VTABLE, this) < 0)
        return false;
    requestName(name);
    // requestName() reports no failure itself, but disconnects, which shows here as a null bus_.
    return bus_ != nullptr;
}

void MprisService::requestName(const std::string& name)
{
    // Stored before the request goes out, since named() compares it with wantedName_ to tell the
    // first attempt from the second.
    name_ = name;
    // Asked without waiting for the answer: a bus that is slow to answer
    // must not hold the player up.
    if (sd_bus_request_name_async(bus_, &nameSlot_, name.c_str(), 0, Handlers::named, this) < 0) disconnect();
}

// May run again after an earlier call, as when a failed start() is followed by the destructor:
// each release accepts null and leaves null. The slots go before the bus, so no handler stays
// registered with a pointer to this service.
void MprisService::disconnect()
{
    nameSlot_ = sd_bus_slot_unref(nameSlot_);
    rootSlot_ = sd_bus_slot_unref(rootSlot_);
    playerSlot_ = sd_bus_slot_unref(playerSlot_);
    // Not flushed: a bus that stopped reading must not hold the player as it ends.
    if (bus_) bus_ = sd_bus_close_unref(bus_);
    bus_ = nullptr;
    ownsName_ = false;
}

// The field must already hold its new value, as the getter is called from here. A failed signal is
// dropped while the bus is still open, and only a closed one leads to disconnect(). The null ends
// the list of property names.
void MprisService::changed(const char* property)
{
    if (bus_ && sd_bus_emit_properties_changed(bus_, OBJECT_PATH, PLAYER_INTERFACE, property, nullptr) < 0 &&
        !sd_bus_is_open(bus_))
        disconnect();
}

void MprisService::setStatus(PlaybackStatus status)
{
    // Setting the same value again sends nothing, so the player may call this as often as it
    // likes.
    if (status == status_) return;
    status_ = status;
    changed("PlaybackStatus");
}

void MprisService::setMetadata(const TrackMetadata& metadata)
{
    if (metadata == metadata_) return;
    metadata_ = metadata;
    changed("Metadata");
}

void MprisService::setVolume(double volume)
{
    // Limited before the comparison: 1.5 on top of a stored 1.0 counts as no change.
    volume = volume < 0 ? 0 : volume > 1 ? 1 : volume;
    if (volume == volume_) return;
    volume_ = volume;
    changed("Volume");
}

// Each sd_bus_process() call does one piece of work and returns above 0 while there may be more,
// so the loop runs until 0. bus_ is tested anew every round because a handler may have
// disconnected meanwhile.
void MprisService::process()
{
    while (bus_) {
        int r = sd_bus_process(bus_, nullptr);
        // The bus went away (its daemon ended): nothing more to wait for.
        if (r < 0) disconnect();
        if (r <= 0) break;
    }
}

// poll() passes over a negative descriptor, so a lost bus wakes nobody.
int MprisService::descriptor() const { return bus_ ? sd_bus_get_fd(bus_) : -1; }

// The mask changes with the connection's state, for instance while output is queued, so it has to
// be asked for before each wait.
short MprisService::events() const
{
    int e = bus_ ? sd_bus_get_events(bus_) : 0;
    return e < 0 ? 0 : short(e);
}

// sd-bus gives an absolute time in microseconds, with UINT64_MAX for none. The result is a poll()
// timeout: -1 to wait without limit, 0 for work already due.
int MprisService::timeoutMilliseconds() const
{
    uint64_t due = 0;
    if (!bus_ || sd_bus_get_timeout(bus_, &due) < 0 || due == UINT64_MAX) return -1;
    uint64_t now = monotonicMicroseconds();
    // Has to come before the subtraction, which is unsigned and would wrap to a huge wait.
    if (due <= now) return 0;
    // Rounded up, so that the wait does not end just short of the deadline and spin: 1500
    // microseconds become 2 ms.
    uint64_t ms = (due - now + 999) / 1000;
    return ms > uint64_t(INT_MAX) ? INT_MAX : int(ms);
}

}  // namespace talv::mpris
