// One camera session per utility, each printing what its calls did.
#ifndef TOOLS_EXAMPLE_HOST_SESSIONS_H
#define TOOLS_EXAMPLE_HOST_SESSIONS_H

#include "platform_adapter/CommonUtils.h"

namespace example_host {

void RunImageBufferSession(QxNimb::Platform::Utils::CommonUtils& registry);
void RunFaceSession(QxNimb::Platform::Utils::CommonUtils& registry);
void RunJpegSession(QxNimb::Platform::Utils::CommonUtils& registry);
void RunIfeSession(QxNimb::Platform::Utils::CommonUtils& registry);
void RunEisSession(QxNimb::Platform::Utils::CommonUtils& registry);

}  // namespace example_host

#endif
