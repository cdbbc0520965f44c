#include "commands/Commands.h"
#include "pubkey/Generator.h"
#include "VectorLog.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(Commands, TableNamesTheThreeExamplesInButtonOrder)
{
    const CommandTable &table = programCommands();
    EXPECT_EQ(table[0].caption, "DES");
    EXPECT_EQ(table[1].caption, "RSA");
    EXPECT_EQ(table[2].caption, "Эль-Гаммаля");

    struct Case {
        std::string_view name;
        int index; // -1: no command
    };
    const Case cases[] = {
        {"DES", 0}, {"des", 0}, {"Des", 0}, {"RSA", 1}, {"rsa", 1}, {"Эль-Гаммаля", 2},
        {"elgamal", 2}, {"ElGamal", 2}, {"ЭЛЬ-ГАММАЛЯ", -1}, {"", -1}, {"de", -1},
        {"dess", -1}, {"rsa ", -1},
    };
    for (const Case &c : cases) {
        const Command *found = findCommand(table, c.name);
        EXPECT_EQ(found, c.index < 0 ? nullptr : &table[c.index]) << c.name;
    }
}

TEST(Commands, EachAppendsItsProtocolLength)
{
    const std::size_t lengths[] = {109, 20, 18};
    Generator generator;
    for (std::size_t i = 0; i < 3; ++i) {
        VectorLog log;
        programCommands()[i].run(log, generator, studentVariant);
        EXPECT_EQ(log.lines.size(), lengths[i]) << programCommands()[i].consoleName;
    }
}

} // namespace
