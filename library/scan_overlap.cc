// Keeping the outermost of nested candidates: each is kept unless one kept before it
// covers its position, in an order that puts the outer ones first.
#include "library/scan_overlap.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {
bool Credible(const PlacedCandidate& p) { return p.Candidate.Tier != Confidence::Low; }

// How much of the file a candidate spans, from the first byte it covers to the last.
std::int64_t Extent(const PlacedCandidate& p) {
  std::int64_t from = p.Covers.front().From, to = p.Covers.front().To;
  for (const CoveredSpan& span : p.Covers) {
    from = std::min(from, span.From);
    to = std::max(to, span.To);
  }
  return to - from;
}

bool Covers(const PlacedCandidate& outer, std::int64_t position) {
  return std::any_of(outer.Covers.begin(), outer.Covers.end(),
                     [&](const CoveredSpan& s) { return s.From <= position && position < s.To; });
}

// Credible before low; among credible ones the widest first; then position order.
bool JudgedFirst(const PlacedCandidate* a, const PlacedCandidate* b) {
  if (Credible(*a) != Credible(*b)) return Credible(*a);
  if (Credible(*a)) {
    const std::int64_t ea = Extent(*a), eb = Extent(*b);
    if (ea != eb) return ea > eb;
  }
  return a->Candidate.Position < b->Candidate.Position;
}
}  // namespace

bool InsideCredible(const std::vector<PlacedCandidate>& placed, std::int64_t position) {
  return std::any_of(placed.begin(), placed.end(),
                     [&](const PlacedCandidate& p) { return Credible(p) && Covers(p, position); });
}

std::size_t DropInnerCandidates(std::vector<PlacedCandidate>& placed) {
  std::vector<PlacedCandidate*> order;
  order.reserve(placed.size());
  for (PlacedCandidate& p : placed) order.push_back(&p);
  std::sort(order.begin(), order.end(), JudgedFirst);
  // Low ones come in position order and cover their index alone, so of them only the
  // last one kept can cover the next.
  std::vector<const PlacedCandidate*> keptCredible;
  const PlacedCandidate* lastKeptLow = nullptr;
  std::vector<bool> keep(placed.size(), false);
  for (PlacedCandidate* p : order) {
    const std::int64_t position = p->Candidate.Position;
    const bool inside =
        std::any_of(keptCredible.begin(), keptCredible.end(),
                    [&](const PlacedCandidate* k) { return Covers(*k, position); }) ||
        (lastKeptLow != nullptr && Covers(*lastKeptLow, position));
    if (inside) continue;
    keep[static_cast<std::size_t>(p - placed.data())] = true;
    if (Credible(*p))
      keptCredible.push_back(p);
    else
      lastKeptLow = p;
  }
  std::vector<PlacedCandidate> outer;
  for (std::size_t i = 0; i < placed.size(); ++i)
    if (keep[i]) outer.push_back(std::move(placed[i]));
  const std::size_t dropped = placed.size() - outer.size();
  placed = std::move(outer);
  return dropped;
}
