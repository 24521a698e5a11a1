#pragma once

// The exit check of both windows: false, refusing the close, while F4 is down. Hence Alt+F4 never
// closes them. No side effect.
bool NOSAIDAF4();
