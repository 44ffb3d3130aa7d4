#pragma once

// The pictures live in a static library, whose resource registration the linker
// would otherwise drop because nothing refers to it.

/// Registers the program's pictures under ":/"; call once before the first picture is loaded.
void initResources();
