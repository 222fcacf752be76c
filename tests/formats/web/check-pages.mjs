// Opens each exported page in headless Chromium, once: axe-core finds no WCAG 2.2 A or AA
// violation in the light and the dark scheme, on a desktop and on a phone's width; every
// contents link brings its question into view; folded questions are listed once; every
// alias leads to its question and every removed anchor to the contents; the contents are
// printed.
//   node check-pages.mjs PAGE.html...
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const pages = process.argv.slice(2);
const failures = [];
const fail = (page, what) => failures.push(`${page}: ${what}`);

const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Root in CI: Chromium's sandbox refuses to start as root.
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});
const tab = await browser.newPage();

async function axeViolations() {
    await tab.evaluate(axeSource);
    return tab.evaluate(async () => {
        const result = await window.axe.run(document, {
            runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'] },
        });
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
}

// Lets the page handle the events a navigation queued (hashchange) and lay itself out.
function settle() {
    return tab.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// Whether the element with the id is shown in the window, and whether a folded answer
// that holds it is open.
function targetState(id) {
    return tab.evaluate((target) => {
        const element = document.getElementById(target);
        if (!element)
            return { found: false };
        const box = element.getBoundingClientRect();
        const details = element.closest('details');
        return {
            found: true,
            inView: box.bottom > 0 && box.top < window.innerHeight && box.height > 0,
            open: !details || details.open,
        };
    }, id);
}

for (const page of pages) {
    const url = pathToFileURL(page).href;
    for (const [scheme, width, height] of [['light', 1280, 800], ['dark', 1280, 800], ['light', 375, 667]]) {
        await tab.setViewport({ width, height });
        await tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await tab.goto(url, { waitUntil: 'load' });
        for (const violation of await axeViolations())
            fail(page, `axe (${scheme}, ${width} px): ${violation}`);
    }
    await tab.setViewport({ width: 1280, height: 800 });
    await tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);

    // Each contents link, clicked as a reader would, from the top of a fresh page. Folded
    // questions are their own contents.
    await tab.goto(url, { waitUntil: 'load' });
    const links = await tab.$$eval('nav ol a', (as) => as.map((a) => a.getAttribute('href')));
    const questions = await tab.$$eval('section:not(.part)', (s) => s.length);
    const folded = await tab.$$eval('details', (d) => d.length);
    if (folded === 0 && links.length !== questions)
        fail(page, `${links.length} contents links for ${questions} questions`);
    if (folded !== 0 && (links.length !== 0 || folded !== questions))
        fail(page, `${links.length} contents links and ${folded} folded answers for ${questions} questions`);
    for (let i = 0; i < links.length; ++i) {
        const id = decodeURIComponent(links[i].slice(1));
        await tab.evaluate(() => window.scrollTo(0, 0));
        const link = (await tab.$$('nav ol a'))[i];
        try {
            await link.click();
            await tab.waitForFunction((h) => decodeURIComponent(location.hash) === h, { timeout: 5000 }, `#${id}`);
        } catch (error) {
            fail(page, `contents link ${i + 1} (#${id}) cannot be followed: ${error.message}`);
            continue;
        }
        await settle();
        const state = await targetState(id);
        if (!state.found || !state.inView || !state.open)
            fail(page, `contents link ${i + 1} (#${id}) leaves its question ${JSON.stringify(state)}`);
    }

    // A printed FAQ keeps its list of questions.
    await tab.emulateMediaType('print');
    const printed = await tab.$$eval('nav ol', (lists) => lists.every((l) => l.getBoundingClientRect().height > 0));
    if (!printed)
        fail(page, 'the contents are not printed');
    await tab.emulateMediaType(null);

    // Anchors published before: aliases lead to their question, removed ones to the contents.
    const older = await tab.$$eval('span[id]', (spans) =>
        spans.map((s) => ({ id: s.id, contents: s.closest('section') === null })));
    for (const { id, contents } of older) {
        await tab.goto(url, { waitUntil: 'load' });
        await tab.goto(`${url}#${encodeURIComponent(id)}`, { waitUntil: 'load' });
        await settle();
        const state = await targetState(id);
        if (!state.found || !state.inView || !state.open)
            fail(page, `#${id} (${contents ? 'removed' : 'alias'}) is not shown ${JSON.stringify(state)}`);
    }
}
await browser.close();

for (const failure of failures)
    console.error(failure);
console.log(`check-pages: ${pages.length} pages, ${failures.length} failures`);
process.exit(failures.length === 0 ? 0 : 1);
