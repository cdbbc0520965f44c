/*
 * Runs the commands of programCommands() in order into one VectorLog. They share one Generator, so
 * a later command draws from the state the earlier ones left.
 */
#include "Protocols.h"

#include "commands/Commands.h"
#include "log/Logs.h"
#include "pubkey/Generator.h"

std::vector<std::string> protocolLines(std::int32_t variant)
{
    VectorLog log;
    Generator generator;
    for (const Command &command : programCommands())
        command.run(log, generator, variant);
    return std::move(log.lines);
}

std::string protocolText(std::int32_t variant)
{
    std::string text;
    for (const std::string &line : protocolLines(variant))
        text.append(line).append("\n");
    return text;
}
