// The page's layouts on a phone, upright and sideways, as docs/screens/web/phone-*.png: the
// first bettor's odds board with the key bar (make web-screenshots).
import path from 'node:path';
import {
  keyBarPresses, launchBrowser, openPage, PHONE, PHONE_SIDEWAYS, playScript, serveSite, sourceDir,
} from './harness.mjs';

const TO_THE_ODDS = "'s Down Enter 'Ann Enter 'Bob Enter";
const site = await serveSite();
const browser = await launchBrowser();
try {
  for (const [held, device] of [['upright', PHONE], ['sideways', PHONE_SIDEWAYS]]) {
    const { context, page } = await openPage(browser, `${site.base}?clock=12:00:00.00&instant`,
      null, { ...device, deviceScaleFactor: 1 });
    await playScript(page, keyBarPresses(TO_THE_ODDS));
    await page.focus('#game');
    const file = path.join(sourceDir, 'docs', 'screens', 'web', `phone-${held}.png`);
    await page.screenshot({ path: file });
    console.log(file);
    await context.close();
  }
} finally {
  await browser.close();
  site.server.close();
}
