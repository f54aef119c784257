// Where this test process looks for libraries that are loaded by their plain name.
#pragma once

#include <string>

namespace osdtest {

// From now on the module search finds only the system's folders (and, if given,
// `extra`): the path is narrowed to them and the current folder becomes the test
// program's own, which holds no player library.
void SearchOnlySystemFolders(const std::string& extra = "");

}  // namespace osdtest
