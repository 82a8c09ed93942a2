// Positions from a text file of the game package, and store-price lookups.
#include <cmath>
#include <stdexcept>

#include "analytics/abtest/TeshCSUtils.h"
#include "core/bridge/ZNUtils.h"
#include "core/services/NumberText.h"
#include "engine/assets/TextAsset.h"
#include "packages/loading/ResourcesManager.h"

namespace {

// Returns views into text, so the text must outlive them. Empty pieces are kept: "1,2," gives 1, 2
// and an empty piece, and an empty text gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Takes the first three fields and ignores further ones: 1,2,3,4 gives (1, 2, 3). Fewer than
// three, or a field that is not a number, throws.
engine::Vector3 ParsePosition(std::string_view entry) {
    const std::vector<std::string_view> numbers = Split(entry, ',');
    float xyz[3];
    if (numbers.size() < 3) throw std::runtime_error("position entry '" + std::string(entry) + "' has no three numbers");
    for (int i = 0; i < 3; ++i)
        if (!NumberText::ParseFloat(numbers[i], xyz[i]))
            throw std::runtime_error("position entry '" + std::string(entry) + "' is not three numbers");
    return {xyz[0], xyz[1], xyz[2]};
}

const engine::PlistArray& ProductListOrEmpty() {
    // Static, so that the returned reference stays valid when there is no product list.
    static const engine::PlistArray empty;
    const engine::PlistArray* list = ZNUtils::GetProductInfoList();
    return list ? *list : empty;
}

// A text value as scripts and the store list give it: a text as it is, a number in invariant form.
std::optional<float> NumberOf(const engine::PlistValue& v) {
    // Kinds other than numbers and text, such as a boolean, give no value.
    switch (v.Type()) {
    case engine::PlistType::Integer: return static_cast<float>(v.AsInteger());
    case engine::PlistType::Real: return static_cast<float>(v.AsReal());
    case engine::PlistType::String: {
        float f = 0;
        if (NumberText::ParseFloat(v.AsString(), f)) return f;
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// The id has to be stored as text; a numeric productID matches nothing, even with the same digits.
bool IsProduct(const engine::PlistValue& record, const std::string& iapId) {
    const engine::PlistValue* id = record.Find("productID");
    return id && id->Type() == engine::PlistType::String && id->AsString() == iapId;
}

// The price of one matching record; none when its price text holds no digit (the next record is asked).
std::optional<float> PriceOf(const engine::PlistValue& record, const std::string& iapId) {
    // productPriceNumber takes precedence: when present but unreadable it throws rather than
    // falling back to productPrice.
    if (const engine::PlistValue* number = record.Find("productPriceNumber")) {
        if (auto p = NumberOf(*number)) return p;
        throw std::runtime_error("the productPriceNumber of " + iapId + " is not a number");
    }
    const engine::PlistValue* text = record.Find("productPrice");
    if (!text || text->Type() != engine::PlistType::String)
        throw std::runtime_error("the product " + iapId + " has no price");
    const std::string& price = text->AsString();
    // Skips a leading currency sign: US$4.99 is parsed from 4.99 on.
    const std::size_t digit = price.find_first_of("0123456789");
    if (digit == std::string::npos) return std::nullopt;
    float p = 0;
    if (!NumberText::ParseFloat(std::string_view(price).substr(digit), p))
        throw std::runtime_error("the productPrice '" + price + "' of " + iapId + " is not a number");
    return p;
}

} // namespace

std::vector<engine::Vector3> TeshCSUtils::GetPositionListByPath(const std::string& path) {
    // The cast gives null both for no asset and for an asset of another type.
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(ResourcesManager::LoadByRelativePath("TextAsset", path));
    if (!text) throw std::runtime_error("no position file " + path);
    // This local copy backs the views from Split for the whole loop.
    const std::string content = text->text();
    std::vector<engine::Vector3> positions;
    // Blank entries are dropped, so 1,2,3!4,5,6! with its closing separator gives two positions.
    for (std::string_view entry : Split(content, '!'))
        if (!NumberText::Trim(entry).empty()) positions.push_back(ParsePosition(entry));
    return positions;
}

engine::Vector3 TeshCSUtils::GetPositionWithTextFile(const std::string& path, int posNum) {
    // Each call loads and parses the whole list; a caller needing many positions does better with
    // GetPositionListByPath.
    const std::vector<engine::Vector3> positions = GetPositionListByPath(path);
    // Valid indexes run from 0 to the size less one, so an empty list rejects every posNum.
    if (posNum < 0 || static_cast<std::size_t>(posNum) >= positions.size())
        throw std::out_of_range("position " + std::to_string(posNum) + " of " + path + " is outside its " +
                                std::to_string(positions.size()) + " entries");
    return positions[static_cast<std::size_t>(posNum)];
}

std::string TeshCSUtils::GetProductNumericPriceByIapId(const std::string& iapId, bool inCents) {
    return GetProductNumericPriceByIapId(ProductListOrEmpty(), iapId, inCents);
}

// Records without a "productID" are passed over, so that one malformed store entry does not break every lookup.
std::string TeshCSUtils::GetProductNumericPriceByIapId(const engine::PlistArray& products, const std::string& iapId,
                                                       bool inCents) {
    for (const engine::PlistValue& record : products) {
        if (!IsProduct(record, iapId)) continue;
        const std::optional<float> p = PriceOf(record, iapId);
        // A price text without digits lets a later record with the same id answer.
        if (!p) continue;
        std::string out;
        // 4.99 held as a float and multiplied by 100 lands just under 499; rounding gives 499
        // where truncation would give 498. Without the flag the text is 4.99.
        if (inCents)
            NumberText::AppendInt(out, static_cast<long long>(std::nearbyint(*p * 100.0f))); // halves to even
        else
            NumberText::AppendFixed(out, *p, 2);
        return out;
    }
    return "0";
}

std::string TeshCSUtils::GetProductCurrencyCodeByIapId(const std::string& iapId) {
    return GetProductCurrencyCodeByIapId(ProductListOrEmpty(), iapId);
}

std::string TeshCSUtils::GetProductCurrencyCodeByIapId(const engine::PlistArray& products, const std::string& iapId) {
    for (const engine::PlistValue& record : products) {
        if (!IsProduct(record, iapId)) continue;
        // A matching record without a text code does not end the search; a later one may supply
        // it.
        if (const engine::PlistValue* code = record.Find("productCurrencyCode");
            code && code->Type() == engine::PlistType::String)
            return code->AsString();
    }
    return "USD";
}
