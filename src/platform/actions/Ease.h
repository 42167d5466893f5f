// EaseQuadOut / EaseElasticOut: reshape the progress curve of an inner action.
#pragma once

#include "platform/actions/ActionSupport.h"

namespace bw {

class Ease : public FiniteAction {
public:
    // Reads the inner action's duration once, so both start out equally long and later changes to
    // the inner one do not carry over. A null inner is accepted and gives 0.
    explicit Ease(const Rc<FiniteAction>& inner) : FiniteAction(inner ? inner->duration() : 0), m_inner(inner) {}
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // The one point where subclasses differ: it turns plain progress into eased progress.
    virtual float curve(float t) const = 0;

protected:
    Rc<FiniteAction> m_inner;
};

class EaseQuadOut : public Ease {
public:
    using Ease::Ease;
    static Rc<EaseQuadOut> create(const Rc<FiniteAction>& inner) { return makeRc<EaseQuadOut>(inner); }
    float curve(float t) const override;
};

class EaseElasticOut : public Ease {
public:
    // Callers that bypass create() must give the period, as its 0.3 default lives there.
    EaseElasticOut(const Rc<FiniteAction>& inner, float period) : Ease(inner), m_period(period) {}
    static Rc<EaseElasticOut> create(const Rc<FiniteAction>& inner, float period = 0.3f) {
        return makeRc<EaseElasticOut>(inner, period);
    }
    float curve(float t) const override;

private:
    float m_period;
};

} // namespace bw
