#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace domande {

// Exit statuses: 0 done; 1 the content is not acceptable (bad rows, no question, a level
// without questions) or another program changed the list meanwhile; 2 a file could not be
// read, parsed or written, or the command line is wrong.
enum Exit { Ok = 0, Rejected = 1, Failed = 2 };

struct Context {
    std::ostream& out;
    std::ostream& err;
    // The key file of the program's layout (lists::InstallLayout), unless --config names another.
    std::filesystem::path defaultConfig;
    // How long a writer waits for another one to finish with the same list.
    std::chrono::milliseconds lockWait = std::chrono::seconds(5);
};

// Runs one command line (without the program name).
int run(const std::vector<std::string>& args, const Context& context);

} // namespace domande
