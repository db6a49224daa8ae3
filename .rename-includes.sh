#!/bin/sh
# Mechanical edits that follow the platform's new layout and namespace, for
# files outside src/platform. Re-runnable: applying it twice changes nothing.
#   sh .rename-includes.sh [FILE...]   (default: src/ tests/ bench/ outside src/platform)
set -e
cd "$(dirname "$0")"
if [ $# -eq 0 ]; then
    set -- $(grep -rlE --include='*.h' --include='*.cpp' \
        'platform/|DriveStatusBits|DRIVER_STATUS_|ERROR_(UNKNOWN_UNIT|NOT_READY|UNKNOWN_COMMAND|SEEK|SECTOR_NOT_FOUND|READ_FAULT|GENERAL_FAILURE|INVALID_DISK_CHANGE)\b' \
        src tests bench | grep -v '^src/platform/')
fi
for f in "$@"; do
    # 1. Include paths of the moved headers.
    sed -i -E \
        -e 's#"platform/(dos_memory|redirector|device_driver|request_trace)\.h"#"platform/dos/\1.h"#' \
        -e 's#"platform/(virtual_drive|transport|simulation)\.h"#"platform/drives/\1.h"#' \
        -e 's#"platform/(text_screen|terminal_[a-z0-9]+)\.h"#"platform/terminal/\1.h"#' \
        "$f"
    # 2. Names replaced by the protocol header's.
    sed -i -E \
        -e 's/\bDriveStatusBits::TYPICAL\b/TYPICAL_CAPABILITIES/g' \
        -e 's/\bDriveStatusBits::([A-Z_]+)\b/protocol::device_status::\1/g' \
        -e 's/\bDRIVER_STATUS_(DONE|BUSY|ERROR)\b/protocol::STATUS_WORD_\1/g' \
        -e 's/\bERROR_UNKNOWN_UNIT\b/protocol::DriverError::UnknownUnit/g' \
        -e 's/\bERROR_NOT_READY\b/protocol::DriverError::NotReady/g' \
        -e 's/\bERROR_UNKNOWN_COMMAND\b/protocol::DriverError::UnknownCommand/g' \
        -e 's/\bERROR_SEEK\b/protocol::DriverError::Seek/g' \
        -e 's/\bERROR_SECTOR_NOT_FOUND\b/protocol::DriverError::SectorNotFound/g' \
        -e 's/\bERROR_READ_FAULT\b/protocol::DriverError::ReadFault/g' \
        -e 's/\bERROR_GENERAL_FAILURE\b/protocol::DriverError::GeneralFailure/g' \
        -e 's/\bERROR_INVALID_DISK_CHANGE\b/protocol::DriverError::InvalidDiskChange/g' \
        "$f"
    # 3. The platform's namespace, once, after the last include of a file
    #    that includes a platform header itself.
    if grep -q '#include "platform/' "$f" && ! grep -q '^using namespace talv;' "$f"; then
        last=$(grep -n '^#include' "$f" | tail -1 | cut -d: -f1)
        sed -i "${last}a\\
\\
using namespace talv;" "$f"
    fi
done
