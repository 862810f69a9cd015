#pragma once

#include <curves/CurveDefinition.h>
#include <curves/CurveInterfaces.h>
#include <curves/CurvePoint.h>
#include <engine/math/Vector2.h>
#include <engine/math/Vector3.h>

#include <vector>

namespace engine {
class Transform;
}

namespace curves {

// Which face of a track body a lateral lookup works on (the mesh generators' selector).
enum class SideEnum { Top = 0, Bottom = 1, Left = 2, Right = 3 };

// Sampling of formula segments into curve points, the quantities derived from a finished list, and
// the placement, combination and lookups of sampled segments. Stateless.
class FormulaicCurveUtils {
public:
    // Bend (degrees) below which an interval is not split further and an interior sample is dropped.
    static constexpr float angleThreshold = 1.0f;
    // Shortest allowed distance between an interior sample and either neighbour.
    static constexpr float euclideanDistanceThreshold = 0.1f;
    // Largest change (degrees) of the banked up vector between a neighbour and the midpoint of a pair.
    static constexpr float upAngleTheshold = 1.0f;
    // Largest miss of the total width at a pair's midpoint against the straight blend of its ends.
    static constexpr float widthChangeThreshold = 0.1f;
    // Longest allowed distance between neighbouring points (a maximum, despite its name).
    static constexpr float minEuclideanDistanceBetweenPoints = 50.0f;

    // --- Sampling (the formula's Init has been called) ---

    // Same as ComputeAllVectorsNew.
    static CurvePointList ComputeAllVectors(const IFormulaicCurve& curve, const IFormulaicRotation& rotation,
                                            const IFormulaicWidth& width);
    // Adaptive points sorted by dist, in the normalised local frame: the first point at the origin,
    // travelling along +z with up +y turned by the roll at s = 0.
    static CurvePointList ComputeAllVectorsNew(const IFormulaicCurve& curve, const IFormulaicRotation& rotation,
                                               const IFormulaicWidth& width);
    // 51 points at s = 0, 0.02, …, 1 taking the formula's own rotation for the up vector.
    static CurvePointList ComputeAllVectorsExplicit(const IExplicitCurve& curve, const IFormulaicWidth& width);

    // The angle pass: appends the midpoints of [fA, fC] that a bend of more than angleThreshold asks
    // for (always the first five levels, never beyond fifteen).
    static void BisectRecursiveBasedOnAngle(float fA, float fC, const IFormulaicCurve& curve,
                                            std::vector<float>& parameters, int depth);
    // Sorts the parameters and drops interior ones whose neighbourhood is flat or too short.
    static void CleanPoints(std::vector<float>& parameters, const IFormulaicCurve& curve);
    // The refinement pass: appends the midpoints that banking, width or distance ask for between a and b.
    static void BisectBasedOnAdditionalAugmentations(const CurvePoint& a, const CurvePoint& b,
                                                     const IFormulaicCurve& curve, const IFormulaicRotation& rotation,
                                                     const IFormulaicWidth& width, CurvePointList& extraPoints,
                                                     int depth);

    // --- Derived quantities of a finished list ---

    static void GenerateCumulativeDistance(CurvePointList& points);
    static void GenerateSideTangents(CurvePointList& points);
    // The AI drivers' racing-line hint (cumDist must be current).
    static void GenerateRacingLine(CurvePointList& points);
    static void GenerateRacingLine(CurveDefinition& definition) { GenerateRacingLine(definition.curvePoints); }

    // --- Placement and combination ---

    // Sets the current segment object's world pose so that its first frame continues the previous
    // segment's last frame with the right edges meeting. Both point lists are still segment-local.
    static void PlaceAfterCurve(const engine::Transform& previousSegment, const CurveDefinition& previous,
                                engine::Transform& currentSegment, const CurveDefinition& current);
    // Converts the definition's points to world space in place (every list sharing them sees it).
    static void ConvertLocalCurveDefinitionToGlobal(const engine::Transform& segment, CurveDefinition& definition);
    static CurvePointPtr GetGlobalCurvePointFromLocal(const engine::Transform& segment, const CurvePoint& point);
    // One piece holding the very points of the given definitions, with piece-wide cumDist and dist.
    static CurveDefinitionPtr CombineCurveDefinitions(const std::vector<const CurveDefinition*>& definitions);
    static CurveDefinitionPtr CombineCurveDefinitions(const std::vector<CurveDefinitionPtr>& definitions);

    // --- Lookups ---

    static CurvePointPtr InterpolateBetweenTwoPoints(const CurvePointPtr& p1, const CurvePointPtr& p2, float fraction);
    // The same blend written into a point the caller owns (the ship physics reuses one every step,
    // so nothing is allocated); it shares p1's zone list.
    static void InterpolateBetweenTwoPoints(const CurvePointPtr& p1, const CurvePointPtr& p2, float fraction,
                                            CurvePoint& result);
    // Points GenerateEquidistantPoints makes at most between the two ends.
    static constexpr int kMaxEquidistantPoints = 200000;
    // Resamples at the smallest spacing of at least pointSpacing (cumDist units) that divides the
    // length evenly; the first and last points are the input's own objects. A length that would need
    // more than kMaxEquidistantPoints gets that many, spaced wider (with an error line).
    static CurvePointList GenerateEquidistantPoints(const CurvePointList& points, float pointSpacing);
    // Distance in cumDist units; beyond the end the last point answers (with an error line).
    static engine::Vector3 GetWorldPointFromDistanceLat(const CurvePointList& points, float lateralposition,
                                                        float distance, engine::Vector2 Aoffset,
                                                        engine::Vector2 Boffset, SideEnum side);
    static engine::Vector3 GetPointAB(const CurvePoint& point, float lateralDistance, engine::Vector2 Aoffset,
                                      engine::Vector2 Boffset, SideEnum side);
    // Lateral coordinate along `left`, from −leftWidth to +rightWidth with zero offsets.
    static engine::Vector3 GetPointABTop(const CurvePoint& point, float lateralDistance, engine::Vector2 Aoffset,
                                         engine::Vector2 Boffset);
    static engine::Vector3 GetPointABLH(const CurvePoint& point, float fraction, engine::Vector2 offset);
    static engine::Vector3 GetPointABRH(const CurvePoint& point, float fraction, engine::Vector2 offset);
};

} // namespace curves
