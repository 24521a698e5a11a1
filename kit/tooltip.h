#pragma once

namespace kit {

// Installs the tooltip hook of the kit: one plain tooltip window (no balloon, shown whether or not
// its window is active) for the whole process, created at the first registration; each control
// with a tooltip text registers its own window as a tool, watched by the tooltip itself.
void UseTooltips();

}  // namespace kit
