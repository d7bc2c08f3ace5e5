/*
 * Builds curves from presets or from data and samples them. The codec turns a name, a number or a
 * key list into the same kind of key vector, so Evaluate needs no special case for the presets.
 * Evaluate searches the keys from front to back and relies on ascending times; the codec checks
 * that order, while the constructor takes its keys as given.
 */
#include "kit/FloatCurve.h"

#include "platform/data/Registration.h"

namespace ZendriGameplay
{

FloatCurve FloatCurve::Linear()
{
    return FloatCurve({{0.0f, 0.0f}, {1.0f, 1.0f}});
}

FloatCurve FloatCurve::EaseInOut()
{
    // The flag is what makes the zero slopes count; without it both keys would take the straight
    // line's slope and the curve would equal Linear.
    return FloatCurve({{0.0f, 0.0f, 0.0f, 0.0f, true}, {1.0f, 1.0f, 0.0f, 0.0f, true}});
}

FloatCurve FloatCurve::Constant(float value)
{
    return FloatCurve({{0.0f, value}});
}

float FloatCurve::Evaluate(float time) const
{
    if (m_keys.empty())
        return 0.0f;
    if (time <= m_keys.front().m_time)
        return m_keys.front().m_value;
    if (time >= m_keys.back().m_time)
        return m_keys.back().m_value;
    // A numeric time now lies strictly between the first and the last key, so there are at least
    // two keys and the search stops at the last one at the latest.
    size_t i = 1;
    while (m_keys[i].m_time < time)
        ++i;
    const Key& a = m_keys[i - 1];
    const Key& b = m_keys[i];
    const float span = b.m_time - a.m_time;
    if (span <= 0.0f)
        return b.m_value;
    const float s = (time - a.m_time) / span;
    // With both end slopes equal to the line's own, the cubic below would give this same line.
    if (!a.m_hasSlopes && !b.m_hasSlopes)
        return a.m_value + (b.m_value - a.m_value) * s;
    const float secant = (b.m_value - a.m_value) / span;
    // A key (0, 0) without slopes and a key (1, 1) with slopes of 0 leave at slope 1 and arrive
    // flat, which gives 0.625 at time 0.5.
    const float m0 = a.m_hasSlopes ? a.m_outSlope : secant;
    const float m1 = b.m_hasSlopes ? b.m_inSlope : secant;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor span.
    return (2 * s3 - 3 * s2 + 1) * a.m_value + (s3 - 2 * s2 + s) * span * m0 +
           (-2 * s3 + 3 * s2) * b.m_value + (s3 - s2) * span * m1;
}

} // namespace ZendriGameplay

namespace platform
{

void Codec<ZendriGameplay::FloatCurve>::Read(const nlohmann::json& j, ZendriGameplay::FloatCurve& out,
                                             LoadContext& ctx)
{
    using ZendriGameplay::FloatCurve;
    if (j.is_string())
    {
        const std::string name = j.get<std::string>();
        if (name == "linear")
            out = FloatCurve::Linear();
        else if (name == "easeInOut")
            out = FloatCurve::EaseInOut();
        else
            ctx.Fail("unknown curve \"" + name + "\" (known: \"linear\", \"easeInOut\")");
        return;
    }
    if (j.is_number())
    {
        out = FloatCurve::Constant(j.get<float>());
        return;
    }
    const char* shape = "expected a curve: \"linear\", \"easeInOut\", a number, or keys [[time, value], "
                        "[time, value, inSlope, outSlope], ...]";
    if (!j.is_array())
        ctx.Fail(shape);
    // An empty list is accepted and makes a curve that is 0 everywhere.
    std::vector<FloatCurve::Key> keys;
    for (const auto& k : j)
    {
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            ctx.Fail(shape);
        for (const auto& n : k)
            if (!n.is_number())
                ctx.Fail(shape);
        FloatCurve::Key key;
        key.m_time = k[0].get<float>();
        key.m_value = k[1].get<float>();
        if (k.size() == 4)
        {
            key.m_inSlope = k[2].get<float>();
            key.m_outSlope = k[3].get<float>();
            key.m_hasSlopes = true;
        }
        // Equal times are refused too, so each piece read from data has a length above zero.
        if (!keys.empty() && key.m_time <= keys.back().m_time)
            ctx.Fail("curve key times must ascend");
        keys.push_back(key);
    }
    out = FloatCurve(std::move(keys));
}

} // namespace platform
