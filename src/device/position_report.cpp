/*
 * Turns the ten raw Q-channel bytes into a position report, finding each byte by its offset in the
 * control block less that of the CONTROL/ADR byte.
 */
#include "device/position_report.h"

#include "platform/dos/request_protocol.h"

namespace talv {

PositionReport decodePositionReport(const std::array<uint8_t, 10>& bytes)
{
    using namespace protocol;
    using namespace protocol::block;
    auto at = [&](int offset) { return int16_t(bytes[std::size_t(offset - Q_CONTROL_ADR)]); };
    PositionReport r;
    r.control = int16_t(at(Q_CONTROL_ADR) & CONTROL_MASK);
    r.adr = int16_t(at(Q_CONTROL_ADR) & ADR_MASK);
    // Track and index arrive in BCD, so 0x12 means 12; the times are taken over as plain binary.
    r.track = DigitPair::fromBcd(at(Q_TRACK));
    r.index = DigitPair::fromBcd(at(Q_INDEX));
    r.trackTime = {at(Q_TRACK_MINUTE), at(Q_TRACK_SECOND), at(Q_TRACK_FRAME)};
    r.discTime = {at(Q_DISC_MINUTE), at(Q_DISC_SECOND), at(Q_DISC_FRAME)};
    return r;
}

} // namespace talv
