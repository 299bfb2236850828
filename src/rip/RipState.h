#pragma once
// Program-wide rip state: true from the moment the ripping window loads until its rip job has
// shown its completion message. The status poll reads it to route progress to the ripping window.

namespace rip {
inline bool IsRipping = false;
}
