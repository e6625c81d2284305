/*
 * Passes the arguments, standard streams and default key file to domande::run, and exits with its
 * result.
 */
#include "commands.h"

#include "lists/install_layout.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::ios::sync_with_stdio(false);
    return domande::run(args,
                        {std::cout, std::cerr, lists::InstallLayout::ofThisProgram().keyFile});
}
