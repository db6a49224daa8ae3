#pragma once
// What a disc says of itself in CD-Text, as a player shows it: the titles,
// performers and songwriters of the disc and of its tracks, in UTF-8,
// from the first language block. A disc without CD-Text has none of it.
#include <string>
#include <vector>

namespace talv {

struct TrackText {
    int number = 0;
    std::string title, performer, songwriter;
    friend bool operator==(const TrackText&, const TrackText&) = default;
};

struct DiscText {
    std::string title, performer, songwriter;
    // Every track of the disc in order, those without text of their own
    // with empty fields; no entry at all when the disc has no CD-Text.
    std::vector<TrackText> tracks;

    bool empty() const { return title.empty() && performer.empty() && songwriter.empty() && tracks.empty(); }
    // Some field of the disc or of a track is not empty: a disc whose text
    // has none is a disc without text.
    bool hasText() const
    {
        bool any = !title.empty() || !performer.empty() || !songwriter.empty();
        for (const TrackText& t : tracks)
            any = any || !t.title.empty() || !t.performer.empty() || !t.songwriter.empty();
        return any;
    }
    // Null for a track the disc's text does not list.
    const TrackText* track(int number) const
    {
        for (const TrackText& t : tracks)
            if (t.number == number) return &t;
        return nullptr;
    }
    friend bool operator==(const DiscText&, const DiscText&) = default;
};

}  // namespace talv
