/*
 * Checks the command table from the caller's side: which names find a command, how many lines a
 * run appends, and which texts stand at the positions that the cipher layers give. Commands come
 * from programCommands() and write to a VectorLog, whose stored lines are then counted or indexed.
 * Within a test one Generator serves all the runs, so lines with drawn numbers are checked by a
 * fragment and only those fixed by the variant are compared whole.
 */
#include "commands/Commands.h"
#include "des/Des.h"
#include "pubkey/ElGamal.h"
#include "pubkey/Rsa.h"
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
    // A name must match a whole caption or console name, so "de" and "dess" both fail. Case is
    // ignored for Latin letters only: the Cyrillic caption in capitals finds nothing.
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
        // A fresh log for each command keeps the counts apart; a shared one would hold 109 + 20 =
        // 129 lines after the second.
        VectorLog log;
        programCommands()[i].run(log, generator, defaultVariant);
        EXPECT_EQ(log.lines.size(), lengths[i]) << programCommands()[i].consoleName;
    }
}

} // namespace

// The places that des/ and pubkey/ give for the lines a checker reads hold
// those lines, for the variant 97 worked by hand: M1 = 97, M2 = 97 + 133 =
// 230, M3 = 230 + 69 = 299 - 256 = 43, M4 = 43 - 177 + 256 = 122; the RSA
// message (97*3 + 127) * 233 = 97394.
TEST(Commands, TheLinesACheckerReadsStandWhereTheirLayersSay)
{
    Generator generator;
    VectorLog des, rsa, elGamal;
    programCommands()[0].run(des, generator, 97);
    programCommands()[1].run(rsa, generator, 97);
    programCommands()[2].run(elGamal, generator, 97);
    const std::string_view bytes[] = {"M1=97", "M2=230", "M3=43", "M4=122"};
    // desByteLines may have at most four entries, as bytes is indexed in step with it.
    for (std::size_t k = 0; k < desByteLines.size(); ++k)
        EXPECT_EQ(des.lines.at(desByteLines[k]), bytes[k]);
    EXPECT_EQ(rsa.lines.at(rsaLines.L), "L=97");
    EXPECT_EQ(rsa.lines.at(rsaLines.message), std::string(rsaMessagePrefix) + "97394");
    EXPECT_NE(rsa.lines.at(rsaLines.Ko).find(") Ko="), std::string::npos) << rsa.lines.at(rsaLines.Ko);
    EXPECT_TRUE(rsa.lines.at(rsaLines.Kc).starts_with("Kc=")) << rsa.lines.at(rsaLines.Kc);
    EXPECT_TRUE(elGamal.lines.at(elGamalLines.Q).starts_with("Q=random(P-1) = "));
    EXPECT_TRUE(elGamal.lines.at(elGamalLines.Kc).starts_with("Kc=random(P-1) = "));
    EXPECT_NE(elGamal.lines.at(elGamalLines.S1).find(") S1="), std::string::npos);
    EXPECT_NE(elGamal.lines.at(elGamalLines.S2).find(") S2="), std::string::npos);
}
