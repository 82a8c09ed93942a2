#pragma once
// The saved record of a freely placed decoration: the ground record's two fields, then its position, the two
// outline points and its footprint marker's top and bottom (seven fields).
#include "boutique/model/DecorationData.h"
#include "engine/math/Vector3.h"

class MovableDecorationData : public DecorationData {
public:
    static void Bind(engine::lua::ClassBuilder<MovableDecorationData>& c);

    engine::Vector3 LocalPosition;
    engine::Vector3 SpriteLeft;
    engine::Vector3 SpriteRight;
    float IndicationTop = 0;
    float IndicationBottom = 0;

    void GetDataFromPref(std::string_view text) override;
    void SaveDataTemporarily() override;

protected:
    void ReadMovableFields(const RecordText::Fields& fields, std::string_view text);
    void AppendMovableFields(std::string& out) const;
};
