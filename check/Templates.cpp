/*
 * Runs commands into memory, cuts what they log into lines, and builds the tables that recognise a
 * report's line as a protocol's. The ProtocolShapes constructor calls simulate once per command
 * and fills its tables from those with traits; shapeOf and signpost then only read them. ownLines
 * holds views into the runs' storage, so the runs must live as long as it is used.
 */
#include "Templates.h"

#include "log/Log.h"
#include "pubkey/Numbers.h"
#include "text/Translate.h"

#include <algorithm>
#include <cstring>

namespace {

// The lines of a run in one piece of memory, one allocation for them all
// rather than one a line: a report's check works out a protocol for every
// block, and that was a fifth of its time.
class RunLog final : public Log {
public:
    std::string storage;
    // The offset just past each line, as storage holds no separators: "ab" and "cde" give 2 and 5.
    std::vector<std::size_t> ends;

private:
    void append(std::string_view line) override
    {
        storage.append(line);
        ends.push_back(storage.size());
    }
};

} // namespace

void Run::addShapes(const KnownShapes *known)
{
    shapes.clear();
    shapes.reserve(lines.size());
    for (const std::string_view line : lines) {
        const LineShape *shape = known ? known->find(line) : nullptr;
        shapes.push_back(shape ? *shape : shapeOf(line));
    }
}

Run simulate(const Command &command, Generator generator, std::int32_t variant, Shapes shapes)
{
    // Room for the longest protocol, DES's 109 lines of about 4 KB, from the
    // start: grown line by line, a run was reallocated a dozen times.
    RunLog log;
    log.storage.reserve(4096);
    log.ends.reserve(128);
    Run run;
    run.start = generator;
    // run takes the generator by reference and may advance this local copy, so the starting state
    // is saved first.
    command.run(log, generator, variant);
    run.after = generator;
    // The string gets its final heap address before any view is made, since a short string's
    // characters can move with the object.
    run.storage = std::make_unique<const std::string>(std::move(log.storage));
    std::size_t start = 0;
    run.lines.reserve(log.ends.size());
    for (const std::size_t end : log.ends) {
        run.lines.emplace_back(run.storage->data() + start, end - start);
        start = end;
    }
    if (shapes == Shapes::Now)
        run.addShapes();
    return run;
}

std::uint64_t KnownShapes::keyOf(std::string_view line)
{
    // A line under eight bytes is packed whole into first, and last stays 0: "ab" gives 0x6162.
    // From 8 to 15 bytes the two words overlap.
    std::uint64_t first = 0, last = 0;
    if (line.size() >= 8) {
        std::memcpy(&first, line.data(), 8);
        std::memcpy(&last, line.data() + line.size() - 8, 8);
    } else {
        for (const char c : line)
            first = first << 8 | static_cast<unsigned char>(c);
    }
    return ((first * hashBase) ^ last) * hashBase + line.size();
}

void KnownShapes::add(std::string_view line, const LineShape &shape)
{
    if (find(line))
        return;
    // With 64 slots the 33rd line doubles the table. The empty slots left over end the probing
    // here and in find, and an empty table grows before a mask is made from its size.
    if (2 * (count_ + 1) > slots_.size())
        grow();
    const std::uint64_t key = keyOf(line);
    const std::size_t mask = slots_.size() - 1;
    // The slot comes from the key's upper half, so setting the lowest bit, which keeps a stored
    // key from being 0, does not change where find starts.
    std::size_t at = static_cast<std::size_t>(key >> 32) & mask;
    while (slots_[at].key != 0)
        at = (at + 1) & mask;
    slots_[at] = {line, key | 1, shape};
    ++count_;
}

void KnownShapes::grow()
{
    std::vector<Entry> old = std::move(slots_);
    // A slot depends on the table's size, so the entries are added anew; they fill at most a
    // quarter of it, so add does not grow again.
    slots_.assign(std::max<std::size_t>(64, 2 * old.size()), Entry{});
    count_ = 0;
    for (const Entry &entry : old)
        if (entry.key != 0)
            add(entry.line, entry.shape);
}

const LineShape *KnownShapes::find(std::string_view line) const
{
    if (slots_.empty())
        return nullptr;
    const std::uint64_t key = keyOf(line) | 1; // 0 marks an empty slot
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(key >> 32) & mask; slots_[at].key != 0; at = (at + 1) & mask)
        if (slots_[at].key == key && slots_[at].line == line)
            return &slots_[at].shape;
    return nullptr;
}

ProtocolShapes::ProtocolShapes(const CommandTable &table)
{
    std::unordered_map<std::uint64_t, std::size_t> seen;
    for (const Command &command : table) {
        Run run = simulate(command, Generator{}, defaultVariant);
        if (run.after.state() != run.start.state())
            drawing.push_back(&command);
        if (!command.traits)
            continue;
        for (std::size_t p = 0; p < run.shapes.size(); ++p) {
            const LineShape &shape = run.shapes[p];
            // protocols.size() is the index this run gets when pushed below. A shape met again,
            // even within one protocol, only raises its count, and the last loop erases it.
            if (shape.shapeLength >= shortestSignpost && ++seen[shape.shape] == 1)
                signposts[shape.shape] = {protocols.size(), p};
        }
        std::unordered_set<std::uint64_t> &own = lineShapes.emplace_back();
        for (std::size_t p = 0; p < run.shapes.size(); ++p) {
            if (!run.shapes[p].blank())
                own.insert(shapeKey(run.shapes[p]));
            ownLines.add(run.lines[p], run.shapes[p]);
        }
        protocols.push_back(std::move(run));
        commands.push_back(&command);
    }
    for (const auto &[shape, count] : seen)
        if (count > 1)
            signposts.erase(shape);
}

LineShape ProtocolShapes::shapeOf(std::string_view line) const
{
    const LineShape *known = ownLines.find(line);
    return known ? *known : ::shapeOf(line);
}

const ProtocolShapes::Signpost *ProtocolShapes::signpost(const LineShape &shape) const
{
    // No look-up for the lines too short to be one: empty lines, short headings.
    if (shape.shapeLength < shortestSignpost)
        return nullptr;
    const auto it = signposts.find(shape.shape);
    // The map is keyed by shape alone, so the length must agree too.
    return it == signposts.end() || protocols[it->second.protocol].shapes[it->second.position].shapeLength
                                        != shape.shapeLength
               ? nullptr
               : &it->second;
}

std::string variantText(std::int64_t variant, std::int32_t modulus)
{
    return modulus > 1 ? fill(tr("variant {1} modulo {2}"), {std::to_string(variant), std::to_string(modulus)})
                       : fill(tr("variant {1}"), {std::to_string(variant)});
}

bool sameVariant(std::int64_t a, std::int64_t b, std::int32_t modulus)
{
    if (modulus == 0)
        return a == b;
    // 97 and 353 modulo 256 differ by -256, whose residue is 0, so they are the same.
    return residue(a - b, modulus) == 0;
}

std::int64_t reduced(std::int64_t variant, std::int32_t modulus)
{
    return modulus == 0 ? variant : residue(variant, modulus);
}

