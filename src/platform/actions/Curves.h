// QuadOut / ElasticOut: reshape the progress curve of an inner action.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class Curve : public TimedAction {
public:
    // Takes over the inner action's duration once, at construction, so a later change to the inner
    // one would not show here. A null inner gives a duration of 0.
    explicit Curve(const Rc<TimedAction>& inner) : TimedAction(inner ? inner->duration() : 0), m_inner(inner) {}
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Maps the progress t to the reshaped progress; each subclass supplies only this formula.
    virtual float curve(float t) const = 0;

protected:
    Rc<TimedAction> m_inner;
};

class QuadOut : public Curve {
public:
    using Curve::Curve;
    static Rc<QuadOut> create(const Rc<TimedAction>& inner) { return makeRc<QuadOut>(inner); }
    float curve(float t) const override;
};

class ElasticOut : public Curve {
public:
    // The period has no default here; only create() fills in 0.3.
    ElasticOut(const Rc<TimedAction>& inner, float period) : Curve(inner), m_period(period) {}
    static Rc<ElasticOut> create(const Rc<TimedAction>& inner, float period = 0.3f) {
        return makeRc<ElasticOut>(inner, period);
    }
    float curve(float t) const override;

private:
    float m_period;
};

} // namespace bw
