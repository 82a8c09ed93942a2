/*
 * Registers a figure's outfit layers with the script class builder through member pointers, so one
 * template serves each figure class that has members of these names.
 */
#pragma once
// The script face of the 20 layer fields of a dressed figure (see outfit::VisitLayers), read and write.
#include "boutique/dress/OutfitLayers.h"
#include "engine/lua/ClassBuilder.h"

namespace outfit {

// A figure lacking one of these members fails to compile once the template is instantiated for it.
template <class Figure>
void BindLayers(engine::lua::ClassBuilder<Figure>& c) {
    // The string is the name scripts use, so renaming the C++ member alone leaves scripts working.
    c.Field("Dress", &Figure::Dress);
    c.Field("Dress_s", &Figure::Dress_s);
    c.Field("Dress_DA", &Figure::Dress_DA);
    c.Field("Dress_DA_s", &Figure::Dress_DA_s);
    c.Field("Clothes", &Figure::Clothes);
    c.Field("Clothes_s", &Figure::Clothes_s);
    c.Field("Pants", &Figure::Pants);
    c.Field("Pants_s", &Figure::Pants_s);
    c.Field("Coat", &Figure::Coat);
    c.Field("Coat_s", &Figure::Coat_s);
    c.Field("Shoes", &Figure::Shoes);
    c.Field("Hair", &Figure::Hair);
    c.Field("Hair_s", &Figure::Hair_s);
    c.Field("Headwear", &Figure::Headwear);
    c.Field("Headwear_s", &Figure::Headwear_s);
    c.Field("Handwear", &Figure::Handwear);
    c.Field("Handwear_s", &Figure::Handwear_s);
    c.Field("Necklace", &Figure::Necklace);
    c.Field("Earring", &Figure::Earring);
    c.Field("Makeup", &Figure::Makeup);
}

} // namespace outfit
