#include "catalogue/KEMJsBridgeModel.h"

#include "UINavigationController.h"
#include "catalogue/GuaranteeDetailViewController.h"
#include "catalogue/GuaranteeModel.h"

void KEMJsBridgeModel::FromJs(const JSValue& first, const JSValue& productId, const JSValue& extra)
{
    (void)first;
    if (!productId.isPresent() || !pushInsurance)
        return;
    // A copy: the block may replace this object's blocks while it runs.
    auto block = pushInsurance;
    block(productId, extra);
}

void KEMJsBridgeModel::backToAPP()
{
    if (!backTolast)
        return;
    auto block = backTolast;
    block();
}

std::map<std::string, JSExport::Method> KEMJsBridgeModel::exportedMethods()
{
    // The context that calls these methods holds this object, so the raw pointer outlives the calls.
    return {
        {"FromJs",
         [this](const JSArguments& arguments) {
             FromJs(arguments[0], arguments[1], arguments[2]);
             return JSValue::undefined();
         }},
        {"backToAPP",
         [this](const JSArguments&) {
             backToAPP();
             return JSValue::undefined();
         }},
    };
}

void KEMJsBridgeModel::pushProductDetail(UIViewController& from, const std::string& productId)
{
    auto navigation = from.navigationController();
    if (!navigation)
        return;
    GuaranteeModel model;
    model.ID = productId;
    auto detail = GuaranteeDetailViewController::create({.model = model});
    detail->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(detail, true);
}
