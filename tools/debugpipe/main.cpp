/** @file main.cpp dbgsend: one line of Lua to the game's debug pipe, and its answer printed. */
#include "platform/DebugPipe.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// Sends one chunk of text to the debug pipe and turns the answer into an exit code: 0 if it begins
// with "ok", 1 for another answer, 2 if the arguments are wrong or nothing could be exchanged.
// Options may stand before or after the text, which is accepted once.
int usage()
{
    std::cerr << "usage: dbgsend [--socket PATH] [--timeout MS] TEXT | -\n"
                 "  sends TEXT (or standard input for -) as one Lua chunk to the game's debug pipe and prints the answer\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string socketPath = plat::DebugPipeServer::defaultPath();
    int timeoutMs = 10000;
    std::string text;
    bool haveText = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--socket" && i + 1 < argc) {
            socketPath = argv[++i];
        } else if (arg == "--timeout" && i + 1 < argc) {
            timeoutMs = std::atoi(argv[++i]);
            // atoi gives 0 for a word, so "--timeout abc" ends here too.
            if (timeoutMs <= 0) return usage();
        } else if (arg == "-" && !haveText) {
            text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
            haveText = true;
        } else if (!haveText && (arg.empty() || arg[0] != '-')) {
            text = arg;
            haveText = true;
        } else {
            return usage();
        }
    }
    if (!haveText) return usage();
    if (socketPath.empty()) {
        std::cerr << "dbgsend: XDG_RUNTIME_DIR is not set; give the socket with --socket\n";
        return 2;
    }
    std::string answer;
    // On failure, answer holds the reason instead of a reply.
    if (!plat::sendDebugPipeText(socketPath, text, timeoutMs, answer)) {
        std::cerr << "dbgsend: " << answer << "\n";
        return 2;
    }
    std::cout << answer << "\n";
    return answer.rfind("ok", 0) == 0 ? 0 : 1;
}
