#pragma once

#include "commands.h"

namespace domande {

// `domande rekey --from OLD.ini LIST.dom...`: enciphers each list afresh under the key of
// `config`, after reading it under the key of OLD.ini. `args` starts with "rekey".
int rekey(const std::vector<std::string>& args, const Context& context,
          const std::filesystem::path& config);

} // namespace domande
