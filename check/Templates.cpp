#include "Templates.h"

#include "log/Log.h"
#include "text/Translate.h"

namespace {

// The lines of a run in one piece of memory, one allocation for them all
// rather than one a line: a report's check works out a protocol for every
// block, and that was a fifth of its time.
class RunLog final : public Log {
public:
    std::string storage;
    std::vector<std::size_t> ends;

private:
    void append(std::string_view line) override
    {
        storage.append(line);
        ends.push_back(storage.size());
    }
};

} // namespace

Run simulate(const Command &command, Generator generator, std::int32_t variant, Shapes shapes)
{
    // Room for the longest protocol, DES's 109 lines of about 4 KB, from the
    // start: grown line by line, a run was reallocated a dozen times.
    RunLog log;
    log.storage.reserve(4096);
    log.ends.reserve(128);
    Run run;
    run.start = generator;
    command.run(log, generator, variant);
    run.after = generator;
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
            if (shape.shapeLength >= shortestSignpost && ++seen[shape.shape] == 1)
                signposts[shape.shape] = {protocols.size(), p};
        }
        std::unordered_set<std::uint64_t> &own = lineShapes.emplace_back();
        for (const LineShape &shape : run.shapes)
            if (!shape.blank())
                own.insert(shapeKey(shape));
        protocols.push_back(std::move(run));
        commands.push_back(&command);
    }
    for (const auto &[shape, count] : seen)
        if (count > 1)
            signposts.erase(shape);
}

const ProtocolShapes::Signpost *ProtocolShapes::signpost(const LineShape &shape) const
{
    const auto it = signposts.find(shape.shape);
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
    return ((a - b) % modulus + modulus) % modulus == 0;
}

std::int64_t reduced(std::int64_t variant, std::int32_t modulus)
{
    return modulus == 0 ? variant : (variant % modulus + modulus) % modulus;
}

