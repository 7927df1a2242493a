// Fills the register of expected library versions at start-up.
#pragma once

namespace shell {

// Registers the program's own shared libraries: libKlarn.so "1.0.0.0". Runs once, before
// the check.
void RegisterRuntimePackagesVersions();

} // namespace shell
