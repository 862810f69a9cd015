// Sampling cost per emitted point for each formula family, the default helix as a whole, and the
// lookups that the track build runs over whole pieces.
#include <curves/FormulaicCurveUtils.h>
#include <curves/Profiles.h>
#include <curves/ShapeFormulas.h>
#include <engine/core/World.h>
#include <engine/log/Log.h>
#include <engine/math/Quaternion.h>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace curves {
namespace {

using engine::Vector3;
using Utils = FormulaicCurveUtils;

// One segment object with its formula, a designer-typical width and no roll.
struct Scene {
    // Members are built in the order they are declared, so the world exists before the segment is
    // created and outlives the other members on destruction.
    engine::World world;
    engine::GameObject* object = engine::GameObject::Create("segment");
    WidthLinear width;
    RotationIdentity roll;

    Scene() {
        width.startingWidth = 20;
        width.endingWidth = 30;
        // Set before a case builds its curve, so info lines from the curve code do not get mixed
        // into the benchmark's output or its timing.
        engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
    }
};

// The common body of the formula benchmarks. The callback adds a formula to the scene's object,
// sets its parameters and returns it; that and Init happen once, outside the timing. Each timed
// iteration samples the whole curve again, and the release of the returned list at the end of the
// iteration is part of the measured time.
void SampleFamily(benchmark::State& state, const std::function<IFormulaicCurve*(engine::GameObject&)>& build) {
    Scene scene;
    IFormulaicCurve* curve = build(*scene.object);
    // Comes after the callback so that it sees the parameters set there, and before the first
    // sampling.
    curve->Init();
    std::size_t emitted = 0;
    for (auto _ : state) {
        CurvePointList points = Utils::ComputeAllVectors(*curve, scene.roll, scene.width);
        // Summed over the iterations, since both counters below are derived from the total.
        emitted += points.size();
        benchmark::DoNotOptimize(points.data());
    }
    // The average number of points in one sampling of the curve.
    state.counters["points"] =
        benchmark::Counter(static_cast<double>(emitted) / static_cast<double>(state.iterations()));
    // Seconds per emitted point (printed with an SI prefix: "170n" is 170 ns).
    state.counters["per_point"] =
        benchmark::Counter(static_cast<double>(emitted), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// In a generic lambda the type of o depends on a template parameter, so calling
// o.AddComponent<T>() there would need the extra template keyword. Going through this function
// avoids that.
template <typename T>
T* Add(engine::GameObject& object) {
    return object.AddComponent<T>();
}

void BM_Straight(benchmark::State& state) {
    // The lambda returns the concrete formula type, and std::function converts it to the
    // IFormulaicCurve pointer that SampleFamily works with.
    SampleFamily(state, [](auto& o) {
        auto* c = Add<Straight>(o);
        c->length = 300;
        return c;
    });
}
void BM_Circle(benchmark::State& state) {
    SampleFamily(state, [](auto& o) {
        auto* c = Add<Circle>(o);
        c->radius = 150;
        c->degrees = 180;
        return c;
    });
}
void BM_Ellipse(benchmark::State& state) {
    SampleFamily(state, [](auto& o) {
        auto* c = Add<Ellipse>(o);
        c->radius1 = 150;
        c->radius2 = 250;
        c->degrees = 180;
        return c;
    });
}
// No field is set, so this measures the component's own defaults; a change to those defaults moves
// the result even if the sampler stays the same.
void BM_HelixDefault(benchmark::State& state) {
    SampleFamily(state, [](auto& o) { return Add<Helix>(o); });
}
void BM_SineCurve(benchmark::State& state) {
    SampleFamily(state, [](auto& o) { return Add<SineCurve>(o); });
}
void BM_CrazySine(benchmark::State& state) {
    SampleFamily(state, [](auto& o) {
        auto* c = Add<CrazySine>(o);
        c->length = 400;
        c->min_freq = 1;
        c->max_freq = 4;
        c->base_amplitude = 20;
        return c;
    });
}
void BM_ExponentialSine(benchmark::State& state) {
    SampleFamily(state, [](auto& o) {
        auto* c = Add<ExponentialSine>(o);
        c->length = 1;
        c->wavelength = 0.5f;
        c->amplitude = 20;
        c->exponentialConstant = 0.5f;
        return c;
    });
}
void BM_OrthogonalSine(benchmark::State& state) {
    SampleFamily(state, [](auto& o) {
        auto* c = Add<OrthogonalSine>(o);
        c->length = 400;
        c->wavelength_x = 200;
        c->amplitude_x = 20;
        c->wavelength_y = 300;
        c->amplitude_y = 10;
        return c;
    });
}
void BM_Sinc(benchmark::State& state) {
    SampleFamily(state, [](auto& o) {
        auto* c = Add<Sinc>(o);
        c->length = 400;
        c->wavelength1 = 0.5f;
        c->wavelength2 = 1.5f;
        c->amplitude = 20;
        return c;
    });
}
void BM_Figure8Curve(benchmark::State& state) {
    SampleFamily(state, [](auto& o) {
        auto* c = Add<Figure8Curve>(o);
        c->width = 150;
        c->height = 100;
        c->bridgeHeight = 15;
        return c;
    });
}
void BM_PolarFigureEight(benchmark::State& state) {
    SampleFamily(state, [](auto& o) { return Add<PolarFigureEight>(o); });
}
void BM_Parabola(benchmark::State& state) {
    SampleFamily(state, [](auto& o) { return Add<Parabola>(o); });
}
void BM_RandomCurve(benchmark::State& state) {
    SampleFamily(state, [](auto& o) { return Add<RandomCurve>(o); });
}
void BM_CircleParabolicHeight(benchmark::State& state) {
    SampleFamily(state, [](auto& o) {
        auto* c = Add<CircleParabolicHeight>(o);
        c->radius = 100;
        return c;
    });
}
void BM_BezierCurveSimple(benchmark::State& state) {
    // The parameter type is spelled out here because the body also needs the object's transform as
    // the parent of the two end points.
    SampleFamily(state, [](engine::GameObject& o) {
        engine::GameObject* start = engine::GameObject::Create("start", &o.transform());
        engine::GameObject* end = engine::GameObject::Create("end", &o.transform());
        // The end point is a child of the segment, so this offset is relative to it: 200 along x
        // and 300 along z, turned 90 degrees about y. The curve therefore has to bend as well as
        // travel.
        end->transform().SetLocalPosition({200, 0, 300});
        end->transform().SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
        auto* c = Add<BezierCurveSimple>(o);
        c->lengthOfHandles = 120;
        c->startPoint = &start->transform();
        c->endPoint = &end->transform();
        return c;
    });
}
// The combiner is given game objects, not formulas, so each side needs a child object of its own
// with one formula on it.
void BM_CurveCombiner(benchmark::State& state) {
    SampleFamily(state, [](engine::GameObject& o) {
        engine::GameObject* a = engine::GameObject::Create("a", &o.transform());
        Add<Straight>(*a)->length = 300;
        engine::GameObject* b = engine::GameObject::Create("b", &o.transform());
        auto* circle = Add<Circle>(*b);
        circle->radius = 150;
        circle->degrees = 90;
        auto* c = Add<CurveCombiner>(o);
        c->curve1 = a;
        c->curve2 = b;
        return c;
    });
}

// A shape blended into a straight run of the same length, as the shipped tracks' combiners are.
template <typename Shape>
void SampleShapeIntoStraight(benchmark::State& state, const std::function<void(Shape&)>& shape) {
    // Capturing shape by reference is enough, because SampleFamily calls the lambda once before it
    // returns.
    SampleFamily(state, [&shape](engine::GameObject& o) {
        engine::GameObject* a = engine::GameObject::Create("middleShape", &o.transform());
        auto* first = Add<Shape>(*a);
        // Has to run before the straight is made, because the straight copies the length that this
        // call sets. Any Shape used here therefore needs a length field.
        shape(*first);
        engine::GameObject* b = engine::GameObject::Create("endShape", &o.transform());
        Add<Straight>(*b)->length = first->length;
        auto* c = Add<CurveCombiner>(o);
        c->curve1 = a;
        c->curve2 = b;
        return c;
    });
}
// Shape cannot be deduced from a lambda, so the callers name it explicitly.
void BM_CurveCombinerSineIntoStraight(benchmark::State& state) {
    SampleShapeIntoStraight<SineCurve>(state, [](SineCurve& sine) {
        sine.length = 300;
        sine.wavelength = 150;
        sine.amplitude = 14;
    });
}
void BM_CurveCombinerCrazySineIntoStraight(benchmark::State& state) {
    SampleShapeIntoStraight<CrazySine>(state, [](CrazySine& sine) {
        sine.length = 300;
        sine.min_freq = 1;
        sine.max_freq = 3;
        sine.base_amplitude = 30;
    });
}
void BM_CurveCombinerSincIntoStraight(benchmark::State& state) {
    SampleShapeIntoStraight<Sinc>(state, [](Sinc& sinc) {
        sinc.length = 350;
        sinc.wavelength1 = 0.5f;
        sinc.wavelength2 = 1;
        sinc.amplitude = 25;
    });
}

// Cases without a unit report nanoseconds, the library's default; the helix is shown in
// microseconds.
BENCHMARK(BM_Straight);
BENCHMARK(BM_Circle);
BENCHMARK(BM_Ellipse);
BENCHMARK(BM_HelixDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SineCurve);
BENCHMARK(BM_CrazySine);
BENCHMARK(BM_ExponentialSine);
BENCHMARK(BM_OrthogonalSine);
BENCHMARK(BM_Sinc);
BENCHMARK(BM_Figure8Curve);
BENCHMARK(BM_PolarFigureEight);
BENCHMARK(BM_Parabola);
BENCHMARK(BM_RandomCurve);
BENCHMARK(BM_CircleParabolicHeight);
BENCHMARK(BM_BezierCurveSimple);
BENCHMARK(BM_CurveCombiner);
BENCHMARK(BM_CurveCombinerSineIntoStraight);
BENCHMARK(BM_CurveCombinerCrazySineIntoStraight);
BENCHMARK(BM_CurveCombinerSincIntoStraight);

// A straight piece of n points one unit apart, in one batch as a sampled segment would be.
CurvePointList Line(int count) {
    std::vector<CurvePoint> points;
    // The final count is known, so the vector never has to move its points while it grows.
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The index serves both as the z position and as the later distance argument, so the two
        // agree: the last of 1000 points is at 999 in both.
        points.emplace_back(0.0f, Vector3{0, 0, static_cast<float>(i)}, Vector3::Forward(), Vector3::Up(), 10.0f, 10.0f,
                            static_cast<float>(i), true, true, 0.0f);
    }
    return ShareCurvePointBatch(std::move(points));
}

// The input line is built once and only the resampling is timed. For 1000 points the line is 999
// units long, which at a spacing of 1.5 gives about 667 points.
void BM_GenerateEquidistantPoints(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CurvePointList points = Line(count);
    for (auto _ : state) {
        // Spacing 1.5 over unit steps: about two output points for every three input points.
        CurvePointList resampled = Utils::GenerateEquidistantPoints(points, 1.5f);
        benchmark::DoNotOptimize(resampled.data());
    }
    // Counts input points, not the fewer points that come out, so the items per second of
    // different sizes can be compared directly.
    state.SetItemsProcessed(state.iterations() * count);
}

// The ten segments are made before the timing starts, and the same ones are combined again in each
// iteration.
void BM_CombineCurveDefinitions(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Ten segments whose junction points coincide, as chained segments do.
    std::vector<CurveDefinitionPtr> segments;
    for (int s = 0; s < 10; ++s) {
        auto definition = std::make_shared<CurveDefinition>();
        std::vector<CurvePoint> points;
        for (int i = 0; i < count / 10; ++i) {
            // A segment starts where the one before it ended. With a count of 1000 each has 100
            // points: the first covers z 0 to 99, the second 99 to 198, and the last ends at 990.
            float z = static_cast<float>(s * (count / 10 - 1) + i);
            points.emplace_back(0.0f, Vector3{0, 0, z}, Vector3::Forward(), Vector3::Up(), 10.0f, 10.0f, 0.0f, true,
                                true, 0.0f);
        }
        // Each segment gets a batch of its own, so the combination has to gather points from ten
        // separate batches.
        definition->curvePoints = ShareCurvePointBatch(std::move(points));
        segments.push_back(definition);
    }
    for (auto _ : state) {
        CurveDefinitionPtr combined = Utils::CombineCurveDefinitions(segments);
        benchmark::DoNotOptimize(combined.get());
    }
    // Includes the doubled junction points. The segments hold count / 10 points each, rounded
    // down, so the figure is exact only for multiples of ten, as the sizes below are.
    state.SetItemsProcessed(state.iterations() * count);
}

// Sizes a factor of ten apart show whether the time grows in step with the number of points.
BENCHMARK(BM_GenerateEquidistantPoints)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CombineCurveDefinitions)->Arg(1000)->Arg(10000)->Arg(100000);

} // namespace
} // namespace curves
