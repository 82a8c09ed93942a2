#pragma once
// Which value field of an Injection the scene's author filled.
enum class ValueType {
    FloatValue = 0,
    IntValue = 1,
    StringValue = 2,
    Vector2Value = 3,
    Vector3Value = 4,
    AtlasValue = 5,
    AniCurveValue = 6,
    ObjectValue = 7,
    ListObjectValue = 8,
};
