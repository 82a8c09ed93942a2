/*
 * Reads a skeleton from JSON text into SkeletonData. Read parses the text and runs a Reader over
 * bones, slots, skins and animations in that order, because later steps look names up in what
 * earlier ones stored. Structural errors are thrown as ReadError and end the whole read with a
 * message, while a missing region, an unknown kind or a lost parent mesh costs that one part and a
 * warning. Lengths and positions are multiplied by scale on the way in; angles, scale factors and
 * weights are not.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"

namespace engine::skeleton {

namespace {

using nlohmann::json;

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An absent key, a value of another type or a j that is not an object gives the fallback, so "x":
// "5" reads as the fallback and not as 5.
float Num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

std::string Str(const json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Stricter than Num: an absent key gives an empty list, but a wrong type stops the read, since
// dropping one value would shift those after it.
template <class T>
std::vector<T> List(const json& j, const char* key) {
    std::vector<T> out;
    auto it = j.find(key);
    if (it == j.end()) return out;
    if (!it->is_array()) throw ReadError(std::string("\"") + key + "\" is not a list");
    for (const auto& v : *it) {
        if (!v.is_number()) throw ReadError(std::string("\"") + key + "\" holds a value that is not a number");
        out.push_back(v.get<T>());
    }
    return out;
}

// Holds the state of one read. It keeps references to the lookup and the data, so both must
// outlive it. The steps fill data in place, and Read discards it when one of them throws.
struct Reader {
    const SkeletonJson::RegionLookup& regions;
    float scale;
    SkeletonData& data;

    // A linked mesh waiting for its parent's geometry. It holds the skin itself because the skin
    // is not in data yet when the link is noted.
    struct PendingLink {
        std::shared_ptr<MeshAttachment> mesh;
        std::shared_ptr<Skin> skin;
        int slot;
        std::string key, parentKey, parentSkin;
    };
    std::vector<PendingLink> links;

    int BoneIndex(const std::string& name) const {
        for (const auto& b : data.bones)
            if (b.name == name) return b.index;
        return -1;
    }

    // An empty lookup function counts as finding nothing. On none the caller leaves the attachment
    // out.
    std::shared_ptr<AtlasRegion> Region(const std::string& path) const {
        auto region = regions ? regions(path) : nullptr;
        if (!region) Log::Warning("Region not found in atlas: " + path);
        return region;
    }

    void Bones(const json& list) {
        if (!list.is_array()) throw ReadError("\"bones\" is not a list");
        for (const auto& b : list) {
            BoneData bone;
            bone.index = static_cast<int>(data.bones.size());
            bone.name = Str(b, "name");
            if (bone.name.empty()) throw ReadError("a bone has no name");
            // Slots, parents and timelines refer to bones by name, so a name may stand for one
            // bone only.
            if (BoneIndex(bone.name) >= 0) throw ReadError("bone " + bone.name + " is named twice");
            std::string parent = Str(b, "parent");
            if (!parent.empty()) {
                // BoneIndex sees the bones read so far, and this one is not among them yet. A
                // parent therefore has a lower index than its child, no bone is its own parent and
                // no cycle can form.
                bone.parent = BoneIndex(parent);
                if (bone.parent < 0) throw ReadError("bone " + bone.name + ": parent " + parent + " is not listed before it");
            }
            // With scale 0.01 a length of 250 is stored as 2.5.
            bone.length = Num(b, "length", 0) * scale;
            bone.x = Num(b, "x", 0) * scale;
            bone.y = Num(b, "y", 0) * scale;
            bone.rotation = Num(b, "rotation", 0);
            bone.scaleX = Num(b, "scaleX", 1);
            bone.scaleY = Num(b, "scaleY", 1);
            data.bones.push_back(bone);
        }
        if (data.bones.empty()) throw ReadError("a skeleton needs at least one bone");
    }

    void Slots(const json& list) {
        if (!list.is_array()) throw ReadError("\"slots\" is not a list");
        for (const auto& s : list) {
            SlotData slot;
            slot.index = static_cast<int>(data.slots.size());
            slot.name = Str(s, "name");
            if (slot.name.empty()) throw ReadError("a slot has no name");
            if (data.FindSlot(slot.name)) throw ReadError("slot " + slot.name + " is named twice");
            std::string bone = Str(s, "bone");
            slot.bone = BoneIndex(bone);
            if (slot.bone < 0) throw ReadError("slot " + slot.name + ": bone " + bone + " not found");
            slot.attachmentName = Str(s, "attachment");
            data.slots.push_back(slot);
        }
    }

    // Gives none when the attachment is to be left out. The skin and slot are needed for linked
    // meshes, whose parent is looked up after all skins are read.
    std::shared_ptr<Attachment> ReadAttachment(const json& a, const std::string& key, const std::shared_ptr<Skin>& skin,
                                               int slot) {
        const std::string type = Str(a, "type", "region");
        // The defaults chain: under the key "head" an entry with no name and no path is named
        // "head" and looks for the region "head"; adding the name "head2" alone changes both.
        const std::string name = Str(a, "name", key);
        const std::string path = Str(a, "path", name);
        if (type == "region") {
            auto region = Region(path);
            if (!region) return nullptr;
            auto r = std::make_shared<RegionAttachment>(name);
            r->path = path;
            r->x = Num(a, "x", 0) * scale;
            r->y = Num(a, "y", 0) * scale;
            r->rotation = Num(a, "rotation", 0);
            r->scaleX = Num(a, "scaleX", 1);
            r->scaleY = Num(a, "scaleY", 1);
            // Without a size the region's original one is used: 200 wide at scale 0.01 gives 2.
            r->width = Num(a, "width", static_cast<float>(region->originalWidth)) * scale;
            r->height = Num(a, "height", static_cast<float>(region->originalHeight)) * scale;
            r->SetRegion(region);
            r->UpdateOffset();
            return r;
        }
        if (type == "mesh" || type == "linkedmesh") {
            auto region = Region(path);
            if (!region) return nullptr;
            auto m = std::make_shared<MeshAttachment>(name);
            m->path = path;
            m->SetRegion(region);
            if (type == "linkedmesh") {
                std::string parent = Str(a, "parent");
                if (parent.empty()) throw ReadError("linked mesh " + name + " names no parent");
                // Returned without geometry or UVs; Skins fills both in once the parent can be
                // found.
                links.push_back({m, skin, slot, key, parent, Str(a, "skin")});
                return m;
            }
            MeshGeometry& g = *m->geometry;
            g.regionUVs = List<float>(a, "uvs");
            g.triangles = List<int>(a, "triangles");
            g.edges = List<int>(a, "edges");
            const float hull = Num(a, "hull", 0);
            const std::vector<float> vertices = List<float>(a, "vertices");
            // Two UV numbers make one vertex, and the vertex, hull and triangle checks go by this
            // count: 8 numbers are 4 vertices.
            const std::size_t count = g.regionUVs.size() / 2;
            if (g.regionUVs.size() % 2 != 0 || count == 0) throw ReadError("mesh " + name + " has no uv pairs");
            g.worldVerticesLength = static_cast<int>(count * 2);
            if (!(hull >= 0 && hull <= static_cast<float>(count))) throw ReadError("mesh " + name + " has a bad hull");
            // Counted in floats as worldVerticesLength is, x and y per vertex: a hull of 4 is
            // stored as 8.
            g.hullLength = static_cast<int>(hull) * 2;
            // A list of two numbers per vertex is unweighted. A weighted vertex takes at least
            // five (a count of 1, then bone, x, y, weight), so the two forms cannot have the same
            // length.
            if (vertices.size() == count * 2) {
                g.vertices = vertices;
                for (float& v : g.vertices) v *= scale;
            } else {
                // Weighted: per vertex a bone count, then bone, x, y, weight for each.
                std::size_t i = 0;
                for (std::size_t v = 0; v < count; ++v) {
                    if (i >= vertices.size()) throw ReadError("mesh " + name + " has too few weighted vertices");
                    // The count may not exceed the groups of four that are left: with 9 numbers
                    // left, at most 2 bones fit. This keeps the reads from i to i + 3 below inside
                    // the list.
                    const float boneCount = vertices[i++];
                    // Checked as a float first: a huge count does not fit an integer.
                    if (!(boneCount >= 1 && boneCount <= static_cast<float>((vertices.size() - i) / 4)))
                        throw ReadError("mesh " + name + " has a bad weighted vertex");
                    const int bones = static_cast<int>(boneCount);
                    // The bones list gets the count and then the indices, the vertices list three
                    // numbers per bone: a vertex on 2 bones adds 3 entries to the first and 6 to
                    // the second.
                    g.bones.push_back(bones);
                    for (int k = 0; k < bones; ++k, i += 4) {
                        if (!(vertices[i] >= 0 && vertices[i] < static_cast<float>(data.bones.size())))
                            throw ReadError("mesh " + name + " names a bone that does not exist");
                        const int bone = static_cast<int>(vertices[i]);
                        g.bones.push_back(bone);
                        g.vertices.push_back(vertices[i + 1] * scale);
                        g.vertices.push_back(vertices[i + 2] * scale);
                        g.vertices.push_back(vertices[i + 3]);
                    }
                }
                if (i != vertices.size()) throw ReadError("mesh " + name + " has extra weighted values");
            }
            for (int t : g.triangles)
                if (t < 0 || static_cast<std::size_t>(t) >= count)
                    throw ReadError("mesh " + name + " has a triangle outside its vertices");
            if (g.triangles.size() % 3 != 0) throw ReadError("mesh " + name + " has a partial triangle");
            m->UpdateUVs();
            return m;
        }
        // Points and bounding boxes keep their name and type; their coordinates are not read.
        if (type == "point") return std::make_shared<PlainAttachment>(name, AttachmentType::Point);
        if (type == "boundingbox") return std::make_shared<PlainAttachment>(name, AttachmentType::BoundingBox);
        Log::Warning("Unknown attachment type " + type + " for " + name + "; left out");
        return nullptr;
    }

    // Works in two passes, skins with their attachments first and then the links, since a mesh may
    // have its parent in a skin listed later.
    void Skins(const json& list) {
        if (!list.is_array()) throw ReadError("\"skins\" is not a list");
        for (const auto& s : list) {
            auto skin = std::make_shared<Skin>(Str(s, "name"));
            if (skin->name().empty()) throw ReadError("a skin has no name");
            if (data.FindSkin(skin->name())) throw ReadError("skin " + skin->name() + " is named twice");
            if (auto it = s.find("attachments"); it != s.end() && it->is_object()) {
                for (const auto& [slotName, entries] : it->items()) {
                    const int slot = data.FindSlotIndex(slotName);
                    if (slot < 0) throw ReadError("skin " + skin->name() + ": slot " + slotName + " not found");
                    if (!entries.is_object()) throw ReadError("skin " + skin->name() + ": slot " + slotName + " is not a map");
                    for (const auto& [key, a] : entries.items())
                        if (auto attachment = ReadAttachment(a, key, skin, slot)) skin->SetAttachment(slot, key, attachment);
                }
            }
            data.skins.push_back(skin);
        }
        // The default skin goes first, so that skin 0 is the default one.
        auto def = std::find_if(data.skins.begin(), data.skins.end(), [](const auto& k) { return k->name() == "default"; });
        // Moves the default skin to the front and keeps the order of the rest: a, b, default, c
        // becomes default, a, b, c.
        if (def != data.skins.end()) std::rotate(data.skins.begin(), def, def + 1);
        for (const auto& link : links) {
            // With no skin named, the parent is looked up in the mesh's own skin; the slot is the
            // mesh's own in either case.
            auto skin = link.parentSkin.empty() ? link.skin : data.FindSkin(link.parentSkin);
            auto parent = skin ? std::dynamic_pointer_cast<MeshAttachment>(skin->GetAttachment(link.slot, link.parentKey))
                               : nullptr;
            if (!parent) {
                Log::Warning("Linked mesh " + link.mesh->name + ": parent mesh " + link.parentKey + " not found; left out");
                // The mesh was stored in its skin before its parent was known, so it is taken out
                // again.
                link.skin->RemoveAttachment(link.slot, link.key);
                continue;
            }
            // Shared, not copied: a change to the geometry shows in the parent and the linked mesh
            // alike.
            link.mesh->geometry = parent->geometry;
            link.mesh->isLinked = true;
            // Has to follow the assignment, as the mesh had no region UVs of its own until then.
            link.mesh->UpdateUVs();
        }
    }

    void Animations(const json& map) {
        if (!map.is_object()) throw ReadError("\"animations\" is not a map");
        for (const auto& [animationName, a] : map.items()) {
            const std::string& name = animationName; // a plain reference: clang refuses a captured structured binding
            std::vector<Timeline> timelines;
            float duration = 0;
            auto frames = [&](const json& list, const std::string& what) {
                if (!list.is_array()) throw ReadError("animation " + name + ": " + what + " is not a list");
                return list;
            };
            // Takes a finished timeline. Sorted times let the last one stand for the latest; equal
            // times pass. An empty timeline is kept but adds nothing to the duration.
            auto keep = [&](Timeline t) {
                if (!std::is_sorted(t.times.begin(), t.times.end()))
                    throw ReadError("animation " + name + ": frames are not in time order");
                if (!t.times.empty()) duration = std::max(duration, t.times.back());
                timelines.push_back(std::move(t));
            };
            if (auto bones = a.find("bones"); bones != a.end() && bones->is_object()) {
                for (const auto& [boneName, kinds] : bones->items()) {
                    const int bone = BoneIndex(boneName);
                    if (bone < 0) throw ReadError("animation " + name + ": bone " + boneName + " not found");
                    for (const auto& [kind, list] : kinds.items()) {
                        Timeline t;
                        t.target = bone;
                        if (kind == "rotate") t.type = TimelineType::Rotate;
                        else if (kind == "translate") t.type = TimelineType::Translate;
                        else if (kind == "scale") t.type = TimelineType::Scale;
                        else {
                            Log::Warning("Animation " + name + ": timeline " + kind + " is not supported; left out");
                            continue;
                        }
                        for (const auto& f : frames(list, kind)) {
                            t.times.push_back(Num(f, "time", 0));
                            // A rotate frame has one value and the other kinds two, so the values
                            // of frame i start at i or at 2 * i.
                            if (t.type == TimelineType::Rotate) {
                                t.values.push_back(Num(f, "angle", 0));
                            } else {
                                // A missing axis means no change: 1 for scale, 0 for translate. Of
                                // the two, translate is a length, so x 50 at scale 0.01 becomes
                                // 0.5.
                                const float fallback = t.type == TimelineType::Scale ? 1.0f : 0.0f;
                                const float s = t.type == TimelineType::Translate ? scale : 1.0f;
                                t.values.push_back(Num(f, "x", fallback) * s);
                                t.values.push_back(Num(f, "y", fallback) * s);
                            }
                        }
                        keep(std::move(t));
                    }
                }
            }
            if (auto slots = a.find("slots"); slots != a.end() && slots->is_object()) {
                for (const auto& [slotName, kinds] : slots->items()) {
                    const int slot = data.FindSlotIndex(slotName);
                    if (slot < 0) throw ReadError("animation " + name + ": slot " + slotName + " not found");
                    for (const auto& [kind, list] : kinds.items()) {
                        if (kind != "attachment") {
                            Log::Warning("Animation " + name + ": timeline " + kind + " is not supported; left out");
                            continue;
                        }
                        Timeline t;
                        t.type = TimelineType::Attachment;
                        t.target = slot;
                        for (const auto& f : frames(list, kind)) {
                            t.times.push_back(Num(f, "time", 0));
                            // An absent or null name becomes an empty key.
                            t.names.push_back(Str(f, "name"));
                        }
                        keep(std::move(t));
                    }
                }
            }
            // A duration in the file wins, even one shorter than the last frame; otherwise
            // timelines ending at 0.5 and 1.2 give 1.2.
            auto animation = std::make_shared<Animation>(name, Num(a, "duration", duration));
            animation->timelines = std::move(timelines);
            data.animations.push_back(animation);
        }
    }
};

} // namespace

// Returns the data or none; error, when given, is written on failure alone. ReadError and the JSON
// library's exceptions become that message, while others pass through to the caller.
std::shared_ptr<SkeletonData> SkeletonJson::Read(std::string_view text, const RegionLookup& regions, float scale,
                                                 std::string* error) {
    auto root = json::parse(text, nullptr, false);
    auto fail = [&](const std::string& why) -> std::shared_ptr<SkeletonData> {
        if (error) *error = why;
        return nullptr;
    };
    if (root.is_discarded() || !root.is_object()) return fail("not a JSON object");
    auto data = std::make_shared<SkeletonData>();
    Reader reader{regions, scale, *data, {}};
    try {
        if (auto s = root.find("skeleton"); s != root.end() && s->is_object()) {
            data->name = Str(*s, "name");
            data->width = Num(*s, "width", 0) * scale;
            data->height = Num(*s, "height", 0) * scale;
        }
        // A missing list reads as empty, which is an error for bones and accepted for the rest.
        reader.Bones(root.value("bones", json::array()));
        reader.Slots(root.value("slots", json::array()));
        reader.Skins(root.value("skins", json::array()));
        reader.Animations(root.value("animations", json::object()));
    } catch (const ReadError& e) {
        return fail(e.what());
    } catch (const json::exception& e) {
        return fail(e.what());
    }
    return data;
}

} // namespace engine::skeleton
