#pragma once
// The instructions offer and its two text pages.

namespace kestora {

struct Run;

void OfferInstructions(Run& run);

}  // namespace kestora
