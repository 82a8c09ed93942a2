/*
 * Describes a scene as a level name and a list of placed objects, in a form the field serialiser
 * can visit. The nested Vector3 and Quaternion mirror the engine types and convert implicitly both
 * ways, so engine values can be assigned to and from a SceneObject's fields.
 */
#pragma once
// A scene's configuration record: objects to place in the scene.
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

class SceneConfigData {
public:
    struct Vector3 {
        float x = 0, y = 0, z = 0;

        Vector3() = default;
        Vector3(const engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}
        operator engine::Vector3() const { return engine::Vector3(x, y, z); }

        template <class V>
        void VisitFields(V& v) {
            v("x", x);
            v("y", y);
            v("z", z);
        }
    };

    struct Quaternion {
        // A default value is all zeros, which is not the identity rotation; that has w = 1.
        float x = 0, y = 0, z = 0, w = 0;

        Quaternion() = default;
        Quaternion(const engine::Quaternion& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
        operator engine::Quaternion() const { return engine::Quaternion(x, y, z, w); }

        template <class V>
        void VisitFields(V& v) {
            v("x", x);
            v("y", y);
            v("z", z);
            v("w", w);
        }
    };

    struct SceneObject {
        std::string AssetName;
        Vector3 Position;
        Vector3 Scale;
        Quaternion Rotation;
        std::string ParentName;

        template <class V>
        void VisitFields(V& v) {
            // The strings are the field names in stored records; changing one stops existing
            // records from filling that member.
            v("AssetName", AssetName);
            v("Position", Position);
            v("Scale", Scale);
            v("Rotation", Rotation);
            v("ParentName", ParentName);
        }
    };

    std::string LevelName;
    std::vector<SceneObject> SceneObjects;

    template <class V>
    void VisitFields(V& v) {
        v("LevelName", LevelName);
        v("SceneObjects", SceneObjects);
    }
};
