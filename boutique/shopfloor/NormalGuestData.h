#pragma once
// One customer's record, the key of the shop floor's customer map. Records are told apart by identity: two
// customers heading for the same mannequin with the same decision are still two entries.
#include <memory>

class MannequinData;

class NormalGuestData {
public:
    std::shared_ptr<MannequinData> Target; // the target mannequin's saved record; none while wandering
    bool WillBuyGoods = false;             // decided on arrival
};
