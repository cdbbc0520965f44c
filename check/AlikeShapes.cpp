/*
 * Decides whether two lines' shapes are alike, doing the costly text comparison at most once per
 * pair of distinct shapes. The constructor numbers the shapes of both sides in one id space, and
 * the call operator looks a pair of ids up in a square table. A miss there goes through the
 * optional ShapePairs, whose answers outlast one alignment.
 */
#include "AlikeShapes.h"

std::size_t ShapePairs::PairHash::operator()(const Pair &pair) const
{
    return static_cast<std::size_t>((pair.a.shape * hashBase + pair.b.shape) * hashBase + pair.a.breaks + pair.b.breaks
                                    + pair.a.shapeLength + (std::uint64_t{pair.b.shapeLength} << 32));
}

std::optional<bool> ShapePairs::alike(const Shape &a, const Shape &b) const
{
    const auto it = known_.find({a, b});
    return it == known_.end() ? std::nullopt : std::optional<bool>(it->second);
}

void ShapePairs::learn(const Shape &a, const Shape &b, bool alike)
{
    // Dropping every answer bounds the memory and loses only work, since a forgotten pair is
    // compared again.
    if (known_.size() >= mostPairs)
        known_.clear();
    known_.emplace(Pair{a, b}, alike);
}

AlikeShapes::AlikeShapes(const Lines &expected, const Lines &found, ShapePairs *pairs) : pairs_(pairs)
{
    expected_ = shapesOf(expected);
    found_ = shapesOf(found);
    // Sized after both sides are numbered, as the row length is the final count: with 3 shapes,
    // pair (2, 1) is cell 7.
    known_.assign(lines_.size() * lines_.size(), unknown);
    texts_.resize(lines_.size());
}

bool AlikeShapes::operator()(const ShapedLine &want, std::size_t i, const ShapedLine &got, std::size_t j)
{
    if (sameShape(want.shape, got.shape))
        return true;
    const std::size_t a = expected_[i], b = found_[j];
    std::int8_t &known = known_[a * lines_.size() + b];
    if (known == unknown)
        known = rememberedAlike(pairs_, keys_[a], keys_[b], [&] {
            return alikeShapes({want.text, want.shape, text(a)}, {got.text, got.shape, text(b)});
        }) ? 1 : 0;
    return known == 1;
}

std::size_t ShapePairs::Shape::Hash::operator()(const Shape &key) const
{
    return static_cast<std::size_t>(key.shape * hashBase ^ key.breaks ^ key.shapeLength ^ (std::uint64_t{key.words} << 32));
}

std::vector<std::size_t> AlikeShapes::shapesOf(const Lines &lines)
{
    std::vector<std::size_t> ids;
    ids.reserve(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const LineShape &shape = lines.shapes[k];
        const Key key = Key::of(shape);
        // A repeated shape keeps its first id, and that first line's text stands for all of them.
        const auto [at, fresh] = ids_.try_emplace(key, lines_.size());
        if (fresh) {
            lines_.push_back(lines.text[k]);
            keys_.push_back(key);
        }
        ids.push_back(at->second);
    }
    return ids;
}

std::string_view AlikeShapes::text(std::size_t id)
{
    // Filled in place, so a view of one text survives the making of another.
    if (!texts_[id])
        texts_[id] = shapeText(lines_[id]);
    return *texts_[id];
}
