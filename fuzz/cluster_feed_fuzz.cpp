// What a DX cluster node may send, fed as the cluster thread feeds it (the input cut into
// reads at 0xFE bytes, the text left at the end of each read taken as a prompt): the lines
// are never longer than the splitter's limit, the call is sent once a connection, a spot is
// taken only after the login from a whole, clean line of a spot's length, nothing after a
// drop is taken, and the band map stays in frequency order within its capacity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "bandmap/band_map.h"
#include "bandmap/cluster_session.h"
#include "platform/net/line_splitter.h"

namespace {

struct Run {
    ClusterSession session;
    int replies = 0;
    bool dropped = false;
    std::int64_t now = 1'798'200'000;

    void Apply(const ClusterStep& step, std::string_view line, bool cut, bool binary) {
        if (!step.reply.Empty() && ++replies > 1) {
            std::abort();
        }
        if (step.spot) {
            if (dropped || cut || binary || line.size() > MaxSpotLineLength ||
                session.phase != ClusterPhase::LoggedIn || !IsSpotCall(step.spotTaken.call.View()) ||
                step.spotTaken.frequencyHz <= 0) {
                std::abort();
            }
            AddToBandMap(step.spotTaken.call.View(), step.spotTaken.frequencyHz,
                         ModeOfFrequency(step.spotTaken.frequencyHz), now++, SpotSource::Cluster);
        }
        dropped = dropped || step.drop;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetBandMap();
    Run run;
    StartClusterSession(run.session, "SP1ABC");
    platform::net::LineSplitter splitter;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != 0xFE) {
            continue;
        }
        splitter.Feed(data + start, i - start, [&](std::string_view line, bool cut, bool binary) {
            if (line.size() > platform::net::LineSplitter::MaxLineLength) {
                std::abort();
            }
            run.Apply(ClusterLine(run.session, line, cut, binary), line, cut, binary);
        });
        if (!splitter.Pending().empty() && !splitter.cut) {
            const std::string_view prompt = splitter.Pending();
            run.Apply(ClusterPrompt(run.session, prompt), prompt, false, false);
            splitter.DropPending();
        }
        start = i + 1;
    }
    if (bandMap.count > BandMapCapacity) {
        std::abort();
    }
    for (int i = 1; i < bandMap.count; ++i) {
        if (bandMap.entries[i - 1].frequencyHz > bandMap.entries[i].frequencyHz) {
            std::abort();
        }
    }
    return 0;
}
