// The longest host path the platform layer builds (a translated name,
// argument 0, a handle's name): every buffer that holds one has this size.
#pragma once

constexpr int HostPathMax = 4096;
