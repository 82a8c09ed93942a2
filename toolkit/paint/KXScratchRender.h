#pragma once
// One swipe trail: the last MaxIndex points of a stroke in viewport units (0..1 across the screen), drawn
// as a triangle ribbon that widens from the oldest point to the newest and ends in a pointed tip, with its
// centre, left and right edges in three colours. After each draw the oldest point dies out once DieoutTime
// has passed; a trail of two points or fewer is neither drawn nor aged.
#include <array>
#include <climits>
#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Ref.h"

class KXScratchRender {
public:
    static constexpr int NO_FINGER = INT_MIN;
    static constexpr int MaxIndex = 12;
    static constexpr int VERTEX_SLOTS = MaxIndex * MaxIndex;

    struct WaitPoint {
        engine::Vector2 Point;
        float WaitTime = 0;
    };
    struct Vertex {
        engine::Vector3 position;
        engine::Color color;
    };

    KXScratchRender();

    bool IsUsed = false;     // a finger owns it
    int Tag = NO_FINGER;     // the owning finger
    engine::Ref<engine::ParticleSystem> Effect;

    void SetProperties(std::shared_ptr<engine::Material> mat, float with, float forwardLength,
                       const engine::Color& bottomColor, const engine::Color& topColor, const engine::Color& midColor,
                       float zvalue, float dieoutTime, float minWith);
    // Empties the points and stops the effect emitting.
    void Clear();
    // Holds at most MaxIndex points: the oldest goes first.
    void AddNewPoint(const engine::Vector2& point);
    // A straight stroke of MaxIndex evenly spaced points from star to end, not owned by a finger.
    void AddScratch(const engine::Vector2& star, const engine::Vector2& end);
    bool CanRender() const { return mPaths.size() > 2; }
    // Builds the ribbon, draws it in the viewport's 0..1 square with every pass of the material and ages it.
    void Render();

    // The ribbon of the points held now into mVertexes: 12 x (points - 2) vertices, none for two or fewer.
    int BuildRibbon();
    const std::vector<engine::Vector2>& points() const { return mPaths; }
    int lastIndex() const { return mLastIndex; }
    const std::array<Vertex, VERTEX_SLOTS>& vertexes() const { return mVertexes; }
    float dieoutTimeRec() const { return mDieoutTimeRec; }

private:
    void Age();
    void EmitEffect(bool on);

    float mScratchWith = 1;
    engine::Color mTopColor = engine::Color::white;
    engine::Color mMidColor{1, 0, 0, 1};
    engine::Color mBottomColor = engine::Color::white;
    float mForwardLength = 10;
    int mLastIndex = 0;
    std::array<Vertex, VERTEX_SLOTS> mVertexes{};
    std::shared_ptr<engine::Material> mMaterial;
    float mZValue = 0;
    float mMinWith = 0.001f;
    float mDieoutTime = 0;
    float mDieoutTimeRec = 0;
    std::vector<engine::Vector2> mPaths; // oldest first
    engine::Matrix4x4 mRotationMatrix;   // +90 degrees about the view axis: a direction turned to its left
    std::vector<engine::Vector2> mTempPoints;
};
