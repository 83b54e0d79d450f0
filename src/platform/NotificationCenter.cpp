/*
 * Holds the process-wide center, created on first use.
 */
#include "platform/NotificationCenter.h"

namespace zv::platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

}  // namespace zv::platform
